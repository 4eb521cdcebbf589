#include "Platform/Contacts/AddressBookFolder.h"

#include "Platform/Contacts/VCardReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

#include <future>
#include <memory>

namespace contacts {

namespace {

using Book = std::shared_ptr<const AddressBookFolder::Snapshot>;

// The latest read of the folder, finished or under way, and the watch on it. Reads run one at a time, in the
// order asked; the watch has a thread of its own, so that neither listing nor watching thousands of files
// holds up the application's thread.
struct Shelf {
    QMutex mutex;
    QString folder;
    std::shared_future<Book> latest;
    // A read asked for that has not started yet already sees every change made before it starts.
    std::shared_ptr<std::promise<Book>> notStarted;
    QThread* watchThread = nullptr;
    // Lives on the watch thread, and so does its child watcher, which only that thread touches.
    QObject* watchAnchor = nullptr;
    QFileSystemWatcher* watcher = nullptr;
    // Once the application goes, nothing more is watched.
    bool closed = false;
    // Last, so that it goes first and waits for a running read before the rest goes.
    QThreadPool worker;

    Shelf() { worker.setMaxThreadCount(1); }
};

Shelf& shelf();

// Called as the application goes: the watch stops, then the read under way finishes.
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

// A card file as it stood when it was listed: a change of size or time means it has to be read again.
struct CardFile {
    QString path;
    qint64 size = 0;
    qint64 modified = 0;

    bool operator==(const CardFile&) const = default;
};

QList<CardFile> cardFiles(const QString& folder)
{
    QList<CardFile> files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(cardFilters, QDir::Files | QDir::Readable, QDir::Name))
        files.append({info.filePath(), info.size(), info.lastModified().toMSecsSinceEpoch()});
    return files;
}

Book readBook(const QList<CardFile>& files)
{
    auto book = std::make_shared<AddressBookFolder::Snapshot>();
    for (const CardFile& cardFile : files) {
        QFile file(cardFile.path);
        if (file.open(QIODevice::ReadOnly))
            book->contacts += VCardReader::read(file.readAll(), QFileInfo(cardFile.path).fileName());
    }
    book->nameWords.reserve(book->contacts.size());
    for (const Contact& contact : book->contacts)
        book->nameWords.append(ContactNameMatcher::nameWords(contact));
    book->wordIndex = ContactNameMatcher::wordIndex(book->nameWords);
    return book;
}

void scheduleRead(const QString& folder);

// On the watch thread: the folder and its files, or the folder above while there is no contacts folder, so
// that its making is seen.
void watch(Shelf& books, QObject* anchor, const QString& folder, const QList<CardFile>& files)
{
    if (folder != AddressBookFolder::path())
        return;  // read for a home that is no longer the user's
    if (!books.watcher) {
        books.watcher = new QFileSystemWatcher(anchor);
        // Only a change in the current folder, or of it, asks for a read: a folder left behind says nothing.
        const auto changed = [](const QString& changedPath) {
            const QString current = AddressBookFolder::path();
            if (changedPath == current || changedPath.startsWith(current + '/')
                || changedPath == QFileInfo(current).absolutePath())
                scheduleRead(current);
        };
        QObject::connect(books.watcher, &QFileSystemWatcher::directoryChanged, books.watcher, changed);
        QObject::connect(books.watcher, &QFileSystemWatcher::fileChanged, books.watcher, changed);
    }
    QFileSystemWatcher& watcher = *books.watcher;
    QStringList wanted{QFileInfo::exists(folder) ? folder : QFileInfo(folder).absolutePath()};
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
    // A file made, changed or removed between the listing and the watch would go unseen until the next change.
    if (cardFiles(folder) != files)
        scheduleRead(folder);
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

// With the shelf's mutex held.
void scheduleReadLocked(Shelf& books, const QString& folder)
{
    if (books.notStarted && books.folder == folder)
        return;
    auto promise = std::make_shared<std::promise<Book>>();
    books.folder = folder;
    books.latest = promise->get_future().share();
    books.notStarted = promise;
    books.worker.start([&books, promise, folder] {
        {
            QMutexLocker lock(&books.mutex);
            if (books.notStarted == promise)
                books.notStarted.reset();
        }
        const QList<CardFile> files = cardFiles(folder);
        promise->set_value(readBook(files));
        QMutexLocker lock(&books.mutex);
        watchLocked(books, folder, files);
    });
}

void scheduleRead(const QString& folder)
{
    Shelf& books = shelf();
    QMutexLocker lock(&books.mutex);
    scheduleReadLocked(books, folder);
}

// The read of the current folder, started now when there is none.
std::shared_future<Book> currentRead()
{
    Shelf& books = shelf();
    QMutexLocker lock(&books.mutex);
    const QString folder = AddressBookFolder::path();
    if (!books.latest.valid() || books.folder != folder)
        scheduleReadLocked(books, folder);
    return books.latest;
}

}  // namespace

QString AddressBookFolder::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/contacts";
}

void AddressBookFolder::startReading()
{
    currentRead();
}

QList<Contact> AddressBookFolder::contacts()
{
    return snapshot().contacts;
}

AddressBookFolder::Snapshot AddressBookFolder::snapshot()
{
    return *currentRead().get();
}

}  // namespace contacts
