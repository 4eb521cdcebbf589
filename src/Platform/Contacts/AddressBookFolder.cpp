#include "Platform/Contacts/AddressBookFolder.h"

#include "Platform/Contacts/ContactNameMatcher.h"
#include "Platform/Contacts/VCardReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QThreadPool>

#include <future>
#include <memory>

namespace contacts {

namespace {

using Book = std::shared_ptr<const AddressBookFolder::Snapshot>;

// The latest read of the folder, finished or under way. Reads run one at a time, in the order asked.
struct Shelf {
    QMutex mutex;
    QString folder;
    std::shared_future<Book> latest;
    // A read asked for that has not started yet already sees every change made before it starts.
    std::shared_ptr<std::promise<Book>> notStarted;
    // Last, so that it goes first and waits for a running read before the rest goes.
    QThreadPool worker;

    Shelf() { worker.setMaxThreadCount(1); }
};

Shelf& shelf();

// A read that finishes hands its files to the application's thread to watch: the application waits for it
// before it goes.
void waitForReads()
{
    shelf().worker.waitForDone();
}

Shelf& shelf()
{
    static Shelf* instance = [] {
        static Shelf books;
        qAddPostRoutine(waitForReads);
        return &books;
    }();
    return *instance;
}

const QStringList cardFilters{"*.vcf", "*.vcard"};

QStringList cardFiles(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& fileName : dir.entryList(cardFilters, QDir::Files | QDir::Readable, QDir::Name))
        files.append(dir.filePath(fileName));
    return files;
}

Book readBook(const QStringList& files)
{
    auto book = std::make_shared<AddressBookFolder::Snapshot>();
    for (const QString& path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            book->contacts += VCardReader::read(file.readAll(), QFileInfo(path).fileName());
    }
    book->nameWords.reserve(book->contacts.size());
    for (const Contact& contact : book->contacts)
        book->nameWords.append(ContactNameMatcher::nameWords(contact));
    return book;
}

void scheduleRead(const QString& folder);

// The folder and its files, or the folder above while there is no contacts folder, so that its making is
// seen. Lives on the main thread, where its notifications arrive.
void watch(const QString& folder, const QStringList& files)
{
    if (folder != AddressBookFolder::path())
        return;  // read for a home that is no longer the user's
    static QPointer<QFileSystemWatcher> watcher;
    if (!watcher) {
        watcher = new QFileSystemWatcher(QCoreApplication::instance());
        const auto changed = [] { scheduleRead(AddressBookFolder::path()); };
        QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, watcher, changed);
        QObject::connect(watcher, &QFileSystemWatcher::fileChanged, watcher, changed);
    }
    QStringList wanted = files;
    wanted.prepend(QFileInfo::exists(folder) ? folder : QFileInfo(folder).absolutePath());
    const QSet<QString> wantedSet(wanted.begin(), wanted.end());
    const QStringList watched = watcher->files() + watcher->directories();
    const QSet<QString> watchedSet(watched.begin(), watched.end());
    QStringList gone;
    for (const QString& path : watched) {
        if (!wantedSet.contains(path))
            gone.append(path);
    }
    if (!gone.isEmpty())
        watcher->removePaths(gone);
    QStringList added;
    for (const QString& path : wanted) {
        if (!watchedSet.contains(path) && QFileInfo::exists(path))
            added.append(path);
    }
    if (!added.isEmpty())
        watcher->addPaths(added);
    // A file made or removed between the read and the watch would go unseen until the next change.
    if (cardFiles(folder) != files)
        scheduleRead(folder);
}

void watchOnMainThread(const QString& folder, const QStringList& files)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    QMetaObject::invokeMethod(application, [folder, files] { watch(folder, files); }, Qt::QueuedConnection);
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
        const QStringList files = cardFiles(folder);
        promise->set_value(readBook(files));
        watchOnMainThread(folder, files);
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
