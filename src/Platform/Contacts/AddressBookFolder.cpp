#include "Platform/Contacts/AddressBookFolder.h"

#include "Platform/Contacts/VCardReader.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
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

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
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

// Each file of a book by its name as the file system holds it, with its place among the book's files.
using FileNames = QHash<QByteArray, qsizetype>;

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
    FileNames names;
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

FileNames fileNames(const QList<BookFile>& files)
{
    FileNames names;
    names.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i)
        names.insert(QFile::encodeName(QFileInfo(files[i].file.path).fileName()), i);
    return names;
}

bool isCardName(const char* name, size_t length)
{
    const auto endsWith = [name, length](const char* suffix, size_t suffixLength) {
        return length > suffixLength && qstrnicmp(name + length - suffixLength, suffix, suffixLength) == 0;
    };
    return name[0] != '.' && (endsWith(".vcf", 4) || endsWith(".vcard", 6));
}

// The names of the folder's card files, unsorted, as QDir would list them (no hidden ones, either suffix in any
// case); what is plainly no file is left out, what the listing can't tell is looked at by the caller. Read
// straight from the file system: a sync tool that writes a card beside its file and renames it over it changes
// the folder at every write, and QDirIterator's cost per entry would keep a core busy on a large book.
QList<QByteArray> cardNames(const QString& folder)
{
    QList<QByteArray> names;
    DIR* directory = opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return names;
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;
        const size_t length = strlen(entry->d_name);
        if (isCardName(entry->d_name, length))
            names.append(QByteArray(entry->d_name, qsizetype(length)));
    }
    closedir(directory);
    return names;
}

// A changed or new file as it is now; nothing when it is no readable file.
std::optional<CardFile> lookedAt(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.isReadable())
        return cardFile(info);
    return std::nullopt;
}

// A file of the book after the changes, with its place among the base book's files (-1 for a new one).
struct Listed {
    CardFile file;
    qsizetype baseIndex = -1;
};

// The files after a listing, in name order as QDir sorts: the base book's files that did not change are taken
// as they were, only the new and the changed ones are looked at.
QList<Listed> relisted(const QString& folder, const QList<QByteArray>& names, const QList<BookFile>& baseFiles,
                       const FileNames& baseNames, const QSet<QString>& changed)
{
    QList<std::pair<QString, Listed>> entries;
    entries.reserve(names.size());
    for (const QByteArray& name : names) {
        QString fileName = QFile::decodeName(name);
        const QString path = folder + '/' + fileName;
        const qsizetype index = baseNames.value(name, -1);
        std::optional<CardFile> file;
        if (index >= 0 && !changed.contains(path))
            file = baseFiles[index].file;
        else
            file = lookedAt(path);
        if (file)
            entries.append({std::move(fileName), {*file, index}});
    }
    // By name: the paths' long common start would make every comparison walk it.
    std::sort(entries.begin(), entries.end(),
              [](const auto& left, const auto& right) { return left.first < right.first; });
    QList<Listed> listed;
    listed.reserve(entries.size());
    for (const auto& entry : std::as_const(entries))
        listed.append(entry.second);
    return listed;
}

// The base book's files as they are now, when the changes added or removed none of them: the changed ones looked
// at again. Nothing when a file came or went, or the base book is empty (the folder may have just been made).
std::optional<QList<Listed>> sameFiles(const QString& folder, const QList<BookFile>& baseFiles,
                                       const FileNames& baseNames, const Changes& changes)
{
    if (baseFiles.isEmpty())
        return std::nullopt;
    if (changes.listing) {
        const QList<QByteArray> names = cardNames(folder);
        if (names.size() != baseFiles.size())
            return std::nullopt;
        for (const QByteArray& name : names) {
            if (!baseNames.contains(name))
                return std::nullopt;
        }
    }
    QList<Listed> files;
    files.reserve(baseFiles.size());
    for (qsizetype i = 0; i < baseFiles.size(); ++i)
        files.append({baseFiles[i].file, i});
    for (const QString& path : changes.files) {
        const qsizetype index = baseNames.value(QFile::encodeName(QFileInfo(path).fileName()), -1);
        if (index < 0 || files[index].file.path != path)
            continue;  // a file the book does not hold: a listing tells whether it is new
        const std::optional<CardFile> file = lookedAt(path);
        if (!file)
            return std::nullopt;
        files[index].file = *file;
    }
    return files;
}

// The files after the changes: listed again when the folder changed, else the changed ones looked at again.
QList<Listed> changedFiles(const QString& folder, const QList<BookFile>& baseFiles, const FileNames& baseNames,
                           const Changes& changes)
{
    if (changes.listing)
        return relisted(folder, cardNames(folder), baseFiles, baseNames, changes.files);
    QList<Listed> changed;
    for (qsizetype i = 0; i < baseFiles.size(); ++i) {
        const CardFile& file = baseFiles[i].file;
        if (!changes.files.contains(file.path))
            changed.append({file, i});
        else if (const std::optional<CardFile> now = lookedAt(file.path))
            changed.append({*now, i});
    }
    return changed;
}

struct Update {
    Book book;
    QList<BookFile> files;
    FileNames names;
    // The files read again, when no file came or went: only they may need a new watch. None when files came or went.
    std::optional<QList<CardFile>> reread;
};

// The book after the changes: the files that changed, or could not be opened before, are read again; the others'
// contacts and name words are taken over and the index is moved, not rebuilt. When no file came or went and none
// is read again, the base book stays.
Update updated(const QString& folder, const Book& base, const QList<BookFile>& baseFiles, const FileNames& baseNames,
               const Changes& changes, const std::function<void(const QString&)>& observer)
{
    const std::optional<QList<Listed>> same = sameFiles(folder, baseFiles, baseNames, changes);
    const QList<Listed> files = same ? *same : changedFiles(folder, baseFiles, baseNames, changes);
    const auto takenOver = [&](const Listed& listed) {
        if (listed.baseIndex < 0)
            return false;
        const BookFile& baseFile = baseFiles[listed.baseIndex];
        return baseFile.opened && baseFile.file == listed.file && !changes.files.contains(listed.file.path);
    };
    if (same && std::all_of(files.begin(), files.end(), takenOver))
        return {base, baseFiles, baseNames, QList<CardFile>()};

    // Where each file of the base book starts in it.
    std::vector<qsizetype> baseStarts;
    baseStarts.reserve(baseFiles.size());
    qsizetype first = 0;
    for (const BookFile& bookFile : baseFiles) {
        baseStarts.push_back(first);
        first += bookFile.count;
    }

    auto book = std::make_shared<AddressBookFolder::Snapshot>();
    const qsizetype baseCount = base ? base->contacts.size() : 0;
    book->contacts.reserve(baseCount);
    book->nameWords.reserve(baseCount);
    Update update{book, {}, {}, std::nullopt};
    update.files.reserve(files.size());
    if (same)
        update.reread.emplace();
    std::vector<qsizetype> newPositions(baseCount, -1);
    QList<qsizetype> added;
    for (const Listed& listed : files) {
        const qsizetype start = book->contacts.size();
        bool opened = true;
        if (takenOver(listed)) {
            const qsizetype oldStart = baseStarts[listed.baseIndex];
            const qsizetype count = baseFiles[listed.baseIndex].count;
            for (qsizetype i = 0; i < count; ++i) {
                book->contacts.append(base->contacts[oldStart + i]);
                book->nameWords.append(base->nameWords[oldStart + i]);
                newPositions[oldStart + i] = start + i;
            }
        } else {
            if (observer)
                observer(listed.file.path);
            QFile cards(listed.file.path);
            opened = cards.open(QIODevice::ReadOnly);
            if (opened)
                book->contacts += VCardReader::read(cards.readAll(), QFileInfo(listed.file.path).fileName());
            for (qsizetype position = start; position < book->contacts.size(); ++position) {
                book->nameWords.append(ContactNameMatcher::nameWords(book->contacts[position]));
                added.append(position);
            }
            if (update.reread)
                update.reread->append(listed.file);
        }
        update.files.append({listed.file, book->contacts.size() - start, opened});
    }
    update.names = same ? baseNames : fileNames(update.files);
    book->wordIndex = ContactNameMatcher::updatedWordIndex(base ? base->wordIndex : ContactNameMatcher::WordIndex(),
                                                           newPositions, book->nameWords, added);
    return update;
}

void noteChange(const QString& changedPath, bool directory);

// On the watch thread: the folder and its files, or the folder above while there is no contacts folder, so
// that its making is seen. Given the files read again while none came or went, only those are looked at in a
// folder watched already: a file written beside and renamed over another is a new file to watch.
void watch(Shelf& books, QObject* anchor, const QString& folder, const QList<BookFile>& bookFiles,
           const std::optional<QList<CardFile>>& reread)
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
    if (reread && watcher.directories().contains(watchedFolder)) {
        const QStringList watchedFiles = watcher.files();
        QStringList added;
        for (const CardFile& file : *reread) {
            if (!watchedFiles.contains(file.path) && QFileInfo::exists(file.path))
                added.append(file.path);
        }
        if (added.isEmpty())
            return;
        watcher.addPaths(added);
        // A change between the reading and the watch would go unseen until the next change.
        for (const CardFile& file : *reread) {
            const QFileInfo info(file.path);
            if (added.contains(file.path) && (!info.isFile() || cardFile(info) != file))
                noteChange(file.path, false);
        }
        return;
    }
    const QList<CardFile> files = cardFiles(bookFiles);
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
void watchLocked(Shelf& books, const QString& folder, const QList<BookFile>& files,
                 const std::optional<QList<CardFile>>& reread)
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
        anchor, [&books, anchor, folder, files, reread] { watch(books, anchor, folder, files, reread); },
        Qt::QueuedConnection);
}

// On the worker: brings the book up to date with the changes noted so far.
void update(Shelf& books)
{
    QString folder;
    quint64 generation = 0;
    Book base;
    QList<BookFile> baseFiles;
    FileNames baseNames;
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
        baseNames = books.names;
        changes = std::exchange(books.pending, {});
        firstRead = std::exchange(books.firstReadPromise, nullptr);
        observer = books.observer;
    }
    const Update update = updated(folder, base, baseFiles, baseNames, changes, observer);
    {
        QMutexLocker lock(&books.mutex);
        if (books.generation == generation) {
            books.book = update.book;
            books.files = update.files;
            books.names = update.names;
            if (update.reread ? changes.listing || !update.reread->isEmpty()
                              : changes.listing || update.files.size() != baseFiles.size())
                watchLocked(books, folder, update.files, update.reread);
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
    books.names.clear();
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
