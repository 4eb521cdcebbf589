#include "Platform/Contacts/AddressBookFolder.h"

#include "Platform/Contacts/VCardReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <future>
#include <memory>
#include <vector>

namespace contacts {

namespace {

using Book = std::shared_ptr<const AddressBookFolder::Snapshot>;

// A card file as it stood when it was listed: a change of size or time means it has to be read again.
struct CardFile {
    QString path;
    qint64 size = 0;
    qint64 modified = 0;

    bool operator==(const CardFile&) const = default;
};

// A file of a book and how many of the book's contacts it gave; they lie side by side, files in name order.
// A file that could not be opened is read again at the next update, changed or not.
struct BookFile {
    CardFile file;
    qsizetype count = 0;
    bool opened = true;
};

// What the watch reported since the last update of the book began.
struct Changes {
    // The folder itself (or the one above it) changed: it is listed again.
    bool listing = false;
    QSet<QString> files;
};

// The last complete book of the folder, what has changed since, and the watch on it. Updates run one at a time
// on the worker; a look-up takes the last complete book and only ever waits for a folder's first read. The
// watch has a thread of its own, so that neither listing nor watching thousands of files holds up the
// application's thread.
struct Shelf {
    QMutex mutex;
    QString folder;
    // Counts the folders read, so that an update of a folder left meanwhile changes nothing.
    quint64 generation = 0;
    Book book;
    QList<BookFile> files;
    // The folder's first read, which look-ups wait for while there is no book; its promise goes to the update
    // that makes it.
    std::shared_future<Book> firstRead;
    std::shared_ptr<std::promise<Book>> firstReadPromise;
    Changes pending;
    bool updateQueued = false;
    std::function<void(const QString&)> observer;
    QThread* watchThread = nullptr;
    // Lives on the watch thread, and so does its child watcher, which only that thread touches.
    QObject* watchAnchor = nullptr;
    QFileSystemWatcher* watcher = nullptr;
    // Once the application goes, nothing more is watched.
    bool closed = false;
    // Last, so that it goes first and waits for a running update before the rest goes.
    QThreadPool worker;

    Shelf() { worker.setMaxThreadCount(1); }
};

Shelf& shelf();

// Called as the application goes: the watch stops, then the update under way finishes.
void close()
{
    Shelf& books = shelf();
    QThread* thread = nullptr;
    QObject* anchor = nullptr;
    {
        QMutexLocker lock(&books.mutex);
        books.closed = true;
        thread = std::exchange(books.watchThread, nullptr);
        anchor = std::exchange(books.watchAnchor, nullptr);
    }
    if (thread) {
        QMetaObject::invokeMethod(
            anchor,
            [&books, anchor] {
                books.watcher = nullptr;
                delete anchor;
            },
            Qt::BlockingQueuedConnection);
        thread->quit();
        thread->wait();
        delete thread;
    }
    books.worker.waitForDone();
}

Shelf& shelf()
{
    static Shelf* instance = [] {
        static Shelf books;
        qAddPostRoutine(close);
        return &books;
    }();
    return *instance;
}

const QStringList cardFilters{"*.vcf", "*.vcard"};

CardFile cardFile(const QFileInfo& info)
{
    return {info.filePath(), info.size(), info.lastModified().toMSecsSinceEpoch()};
}

QList<CardFile> cardFiles(const QString& folder)
{
    QList<CardFile> files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(cardFilters, QDir::Files | QDir::Readable, QDir::Name))
        files.append(cardFile(info));
    return files;
}

QList<CardFile> cardFiles(const QList<BookFile>& bookFiles)
{
    QList<CardFile> files;
    files.reserve(bookFiles.size());
    for (const BookFile& bookFile : bookFiles)
        files.append(bookFile.file);
    return files;
}

// The folder listed again by name, as cardFiles(folder) lists it: only the files it did not hold before and the
// changed ones are looked at, since a sync tool that writes a card beside its file and renames it over it changes
// the folder at every write, and looking at every card of a large book each time would keep a core busy.
// Each file of the base book by its path, with where its contacts start in the book.
using KnownFiles = QHash<QString, std::pair<qsizetype, BookFile>>;

QList<CardFile> relisted(const QString& folder, const KnownFiles& known, const QSet<QString>& changed)
{
    // By name, as QDir sorts: the paths' long common start would make every comparison walk it.
    QList<std::pair<QString, QString>> entries;
    entries.reserve(known.size());
    for (QDirIterator it(folder, cardFilters, QDir::Files); it.hasNext();) {
        QString path = it.next();
        entries.append({it.fileName(), std::move(path)});
    }
    std::sort(entries.begin(), entries.end());
    QList<CardFile> listed;
    listed.reserve(entries.size());
    for (const auto& [name, path] : std::as_const(entries)) {
        if (const auto old = known.constFind(path); old != known.constEnd() && !changed.contains(path)) {
            listed.append(old->second.file);
            continue;
        }
        const QFileInfo info(path);
        if (info.isFile() && info.isReadable())
            listed.append(cardFile(info));
    }
    return listed;
}

// The files after the changes: listed again when the folder changed, else the changed ones looked at again.
QList<CardFile> changedFiles(const QString& folder, const QList<BookFile>& files, const KnownFiles& known,
                             const Changes& changes)
{
    if (changes.listing)
        return relisted(folder, known, changes.files);
    QList<CardFile> changed;
    for (const BookFile& bookFile : files) {
        if (!changes.files.contains(bookFile.file.path)) {
            changed.append(bookFile.file);
            continue;
        }
        const QFileInfo info(bookFile.file.path);
        if (info.isFile() && info.isReadable())
            changed.append(cardFile(info));
    }
    return changed;
}

struct Update {
    Book book;
    QList<BookFile> files;
};

// The book after the changes: the files that changed are read again, the others' contacts and name words are
// taken over and the index is moved, not rebuilt.
Update updated(const QString& folder, const Book& base, const QList<BookFile>& baseFiles, const Changes& changes,
               const std::function<void(const QString&)>& observer)
{
    // Where each file of the base book starts in it.
    KnownFiles known;
    qsizetype first = 0;
    for (const BookFile& bookFile : baseFiles) {
        known.insert(bookFile.file.path, {first, bookFile});
        first += bookFile.count;
    }

    auto book = std::make_shared<AddressBookFolder::Snapshot>();
    Update update{book, {}};
    std::vector<qsizetype> newPositions(base ? base->contacts.size() : 0, -1);
    QList<qsizetype> added;
    for (const CardFile& file : changedFiles(folder, baseFiles, known, changes)) {
        const qsizetype start = book->contacts.size();
        const auto old = known.constFind(file.path);
        bool opened = true;
        if (old != known.constEnd() && old->second.opened && old->second.file == file &&
            !changes.files.contains(file.path)) {
            const auto [oldStart, bookFile] = *old;
            for (qsizetype i = 0; i < bookFile.count; ++i) {
                book->contacts.append(base->contacts[oldStart + i]);
                book->nameWords.append(base->nameWords[oldStart + i]);
                newPositions[oldStart + i] = start + i;
            }
        } else {
            if (observer)
                observer(file.path);
            QFile cards(file.path);
            opened = cards.open(QIODevice::ReadOnly);
            if (opened)
                book->contacts += VCardReader::read(cards.readAll(), QFileInfo(file.path).fileName());
            for (qsizetype position = start; position < book->contacts.size(); ++position) {
                book->nameWords.append(ContactNameMatcher::nameWords(book->contacts[position]));
                added.append(position);
            }
        }
        update.files.append({file, book->contacts.size() - start, opened});
    }
    book->wordIndex = ContactNameMatcher::updatedWordIndex(base ? base->wordIndex : ContactNameMatcher::WordIndex(),
                                                           newPositions, book->nameWords, added);
    return update;
}

void noteChange(const QString& changedPath, bool directory);

// On the watch thread: the folder and its files, or the folder above while there is no contacts folder, so
// that its making is seen.
void watch(Shelf& books, QObject* anchor, const QString& folder, const QList<CardFile>& files)
{
    {
        QMutexLocker lock(&books.mutex);
        if (folder != books.folder)
            return;  // read for a home that is no longer the user's
    }
    if (!books.watcher) {
        books.watcher = new QFileSystemWatcher(anchor);
        QObject::connect(books.watcher, &QFileSystemWatcher::directoryChanged, books.watcher,
                         [](const QString& path) { noteChange(path, true); });
        QObject::connect(books.watcher, &QFileSystemWatcher::fileChanged, books.watcher,
                         [](const QString& path) { noteChange(path, false); });
    }
    QFileSystemWatcher& watcher = *books.watcher;
    const QString watchedFolder = QFileInfo::exists(folder) ? folder : QFileInfo(folder).absolutePath();
    QStringList wanted{watchedFolder};
    for (const CardFile& file : files)
        wanted.append(file.path);
    const QSet<QString> wantedSet(wanted.begin(), wanted.end());
    const QStringList watched = watcher.files() + watcher.directories();
    const QSet<QString> watchedSet(watched.begin(), watched.end());
    QStringList gone;
    for (const QString& path : watched) {
        if (!wantedSet.contains(path))
            gone.append(path);
    }
    if (!gone.isEmpty())
        watcher.removePaths(gone);
    QStringList added;
    for (const QString& path : wanted) {
        if (!watchedSet.contains(path) && QFileInfo::exists(path))
            added.append(path);
    }
    if (!added.isEmpty())
        watcher.addPaths(added);
    // A change between the listing and the watch would go unseen until the next change, where the watch is new:
    // in a folder not watched before, the folder is listed again; else only the files just watched are looked at.
    QHash<QString, CardFile> listed;
    for (const CardFile& file : files)
        listed.insert(file.path, file);
    if (!watchedSet.contains(watchedFolder)) {
        // A listing again looks only at the files it did not hold and the changed ones: name those.
        const QList<CardFile> now = cardFiles(folder);
        if (now == files)
            return;
        for (const CardFile& file : now) {
            if (listed.value(file.path) != file)
                noteChange(file.path, false);
        }
        noteChange(folder, true);
        return;
    }
    for (const QString& path : std::as_const(added)) {
        const QFileInfo info(path);
        if (!info.isFile() || cardFile(info) != listed.value(path))
            noteChange(path, false);
    }
}

// With the shelf's mutex held. Without an application there is no event loop to hear of changes.
void watchLocked(Shelf& books, const QString& folder, const QList<CardFile>& files)
{
    if (books.closed || !QCoreApplication::instance())
        return;
    if (!books.watchThread) {
        books.watchThread = new QThread;
        books.watchAnchor = new QObject;
        books.watchAnchor->moveToThread(books.watchThread);
        books.watchThread->start();
    }
    QObject* anchor = books.watchAnchor;
    QMetaObject::invokeMethod(
        anchor, [&books, anchor, folder, files] { watch(books, anchor, folder, files); }, Qt::QueuedConnection);
}

// On the worker: brings the book up to date with the changes noted so far.
void update(Shelf& books)
{
    QString folder;
    quint64 generation = 0;
    Book base;
    QList<BookFile> baseFiles;
    Changes changes;
    std::shared_ptr<std::promise<Book>> firstRead;
    std::function<void(const QString&)> observer;
    {
        QMutexLocker lock(&books.mutex);
        books.updateQueued = false;
        folder = books.folder;
        generation = books.generation;
        base = books.book;
        baseFiles = books.files;
        changes = std::exchange(books.pending, {});
        firstRead = std::exchange(books.firstReadPromise, nullptr);
        observer = books.observer;
    }
    const Update update = updated(folder, base, baseFiles, changes, observer);
    {
        QMutexLocker lock(&books.mutex);
        if (books.generation == generation) {
            books.book = update.book;
            books.files = update.files;
            const QList<CardFile> files = cardFiles(update.files);
            if (changes.listing || files.size() != baseFiles.size())
                watchLocked(books, folder, files);
        }
    }
    if (firstRead)
        firstRead->set_value(update.book);
}

// With the shelf's mutex held.
void queueUpdateLocked(Shelf& books)
{
    if (books.updateQueued)
        return;
    books.updateQueued = true;
    books.worker.start([&books] { update(books); });
}

// Only a change in the current folder, or of it, asks for an update: a folder left behind says nothing.
void noteChange(const QString& changedPath, bool directory)
{
    Shelf& books = shelf();
    QMutexLocker lock(&books.mutex);
    if (directory && (changedPath == books.folder || changedPath == QFileInfo(books.folder).absolutePath()))
        books.pending.listing = true;
    else if (!directory && changedPath.startsWith(books.folder + '/'))
        books.pending.files.insert(changedPath);
    else
        return;
    queueUpdateLocked(books);
}

// With the shelf's mutex held: the user's folder, read whole when it is not the one on the shelf.
void useCurrentFolderLocked(Shelf& books)
{
    const QString folder = AddressBookFolder::path();
    if (books.firstRead.valid() && books.folder == folder)
        return;
    books.folder = folder;
    ++books.generation;
    books.book.reset();
    books.files.clear();
    books.firstReadPromise = std::make_shared<std::promise<Book>>();
    books.firstRead = books.firstReadPromise->get_future().share();
    books.pending = {true, {}};
    queueUpdateLocked(books);
}

Book currentBook()
{
    Shelf& books = shelf();
    std::shared_future<Book> firstRead;
    {
        QMutexLocker lock(&books.mutex);
        useCurrentFolderLocked(books);
        if (books.book)
            return books.book;
        firstRead = books.firstRead;
    }
    return firstRead.get();
}

}  // namespace

QString AddressBookFolder::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/contacts";
}

void AddressBookFolder::startReading()
{
    Shelf& books = shelf();
    QMutexLocker lock(&books.mutex);
    useCurrentFolderLocked(books);
}

QList<Contact> AddressBookFolder::contacts()
{
    return currentBook()->contacts;
}

AddressBookFolder::Snapshot AddressBookFolder::snapshot()
{
    return *currentBook();
}

void AddressBookFolder::setCardFileObserver(std::function<void(const QString& path)> observer)
{
    Shelf& books = shelf();
    QMutexLocker lock(&books.mutex);
    books.observer = std::move(observer);
}

}  // namespace contacts
