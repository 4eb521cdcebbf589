#include "Platform/Backend/StoreConnection.h"

#include "Platform/Backend/Document.h"
#include "Platform/Backend/IndexCheck.h"
#include "Platform/Backend/KeyNamesCopy.h"
#include "Platform/Backend/SqliteConnection.h"
#include "Platform/Backend/StoreLayout.h"
#include "Platform/Backend/StoreRows.h"
#include "Platform/Console.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QScopedValueRollback>
#include <QStorageInfo>

#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace backend {

namespace {

struct Configuration {
    QMutex mutex;
    QString databasePath;
    QByteArray clientKeyHash;
    int generation = 0;
    // The session of a store that could not keep its last change, for as long as the process runs: the signed-in
    // account, or nobody after a log-out that the file did not take.
    std::optional<std::optional<QString>> unwrittenSession;
    // Why the move of the store to the current layout failed: it is tried once per configuration, since a move
    // that runs out of room may take long before it fails.
    std::optional<Error> failedMove;
    // Why the session lives only in memory, until it is told; told once.
    std::optional<Error> unkeptSessionReason;
    bool unkeptSessionTold = false;
    // What was found damaged and restored, until it is told.
    QStringList repairs;
    bool wholeCheckDone = false;
};

Configuration& configuration()
{
    static Configuration instance;
    return instance;
}

struct ThreadConnection {
    int generation = -1;
    std::unique_ptr<SqliteConnection> connection;
};

thread_local ThreadConnection t_connection;
// Whether this thread is opening its connection: what the move's progress lets run meanwhile on the thread waits
// for no second connection, which the move's transaction would hold up.
thread_local bool t_opening = false;

std::optional<QString> storedKeyHash(SqliteConnection& connection, std::optional<Error>& error)
{
    SqliteStatement select = connection.statement("SELECT value FROM meta WHERE name = 'client_key_hash'");
    if (select.next())
        return select.text(0);
    if (select.failed())
        error = StoreRows::storeError(QStringLiteral("Unable to open the store"), connection);
    return std::nullopt;
}

// The finds of a log-in and of every refresh after it read their pages from memory: each connection keeps up to
// 32 MB of pages (SQLite's default is 2 MB), and reads the file through a mapping of up to 256 MB, which the
// system's file cache backs and all connections share. Both fill only as pages are read.
QByteArray cachePragmas(const QString& path)
{
    constexpr qint64 leastKibibytes = 2 * 1024;
    constexpr qint64 mostKibibytes = 32 * 1024;
    constexpr qint64 mostMapped = 256 * 1024 * 1024;
    const qint64 storeBytes = QFileInfo(path).size() + QFileInfo(path + "-wal").size();
    return "PRAGMA cache_size=-" + QByteArray::number(std::clamp(storeBytes / 1024, leastKibibytes, mostKibibytes)) +
           "; PRAGMA mmap_size=" + QByteArray::number(mostMapped);
}

// Whether this configuration's store still has its check of every table and index, and the giving back of pages a
// move left, to come: once per process.
bool takeWholeCheck()
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    return !std::exchange(config.wholeCheckDone, true);
}

// The key names checked against their copy, and once per process the pages a move left given back and the tables
// and indexes checked; what was restored is written to the console and kept to be told.
std::optional<Error> checkStore(SqliteConnection& connection, const QString& path)
{
    QStringList repairs;
    auto error = KeyNamesCopy::check(connection, path, repairs);
    StoreRows::forgetKeys();
    if (!error && takeWholeCheck()) {
        StoreLayout::vacuumIfPending(connection);
        const auto writeRows = [&connection](qint64 seq, const QString& className, const QString& objectId,
                                             const QByteArray& document, qint64 checksum) {
            const auto values = StoreRows::valuesOf(connection, className, objectId, document, checksum);
            return values && StoreRows::writeAllIndexRows(connection, seq, className, *values);
        };
        error = IndexCheck::run(connection, path, writeRows, repairs);
        StoreRows::forgetKeys();
    }
    for (const QString& repair : std::as_const(repairs))
        platform::console(repair);
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    config.repairs += repairs;
    return error;
}

// What to change for a store that could not be opened, where the engine's code and the disk tell it.
QString openingAdvice(int code, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QFileInfo file(path);
    switch (code & 0xFF) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
        // Its write-ahead log and index lie beside it, in a folder that may not be written.
        if (QFileInfo(folder).isWritable() && (!file.exists() || file.isWritable()))
            break;
        return QStringLiteral(". The store writes beside the file, even to be read or moved to a new layout: allow "
                              "writing to the file %1 and to its folder %2, then start again.")
            .arg(path, folder);
    case SQLITE_IOERR:
    case SQLITE_FULL:
        // The engine reports a full disk met while making its index beside the file as an I/O error.
        if (QStorageInfo(folder).bytesAvailable() == 0)
            return QStringLiteral(". The disk of the folder %1 is full: make room on it, then start again.")
                .arg(folder);
        break;
    default:
        break;
    }
    return QString();
}

// Pragmas, the client-key check, and the layout of a freshly opened connection. Reads only, unless the store is
// new or of the earlier layout.
std::optional<Error> prepareConnection(SqliteConnection& connection, const QByteArray& clientKeyHash,
                                       const QString& path, const Store::MoveProgress& progress, bool& moveTried)
{
    const QString what = QStringLiteral("Unable to open the store ") + path;
    const auto unopened = [&] {
        const Error failure = StoreRows::storeError(what, connection);
        return Error(failure.code(), failure.message() + openingAdvice(connection.lastErrorCode(), path));
    };
    if (!connection.execute("PRAGMA foreign_keys=ON") || !connection.execute("PRAGMA journal_mode=WAL") ||
        !connection.execute(cachePragmas(path).constData()))
        return unopened();
    const auto layout = StoreLayout::layoutOf(connection);
    if (!layout)
        return unopened();
    const QString expected = QString::fromLatin1(clientKeyHash.toHex());
    if (*layout != StoreLayout::EmptyStore) {
        std::optional<Error> error;
        const auto stored = storedKeyHash(connection, error);
        if (error)
            return error;
        // A store made with another key is refused before anything in it changes.
        if (stored && *stored != expected)
            return Error(Error::Code::InvalidClientKey, QStringLiteral("The client key is not valid for this application."));
    }
    if (*layout != StoreLayout::CurrentLayout) {
        moveTried = *layout != StoreLayout::EmptyStore;
        auto failure = StoreLayout::upgrade(connection, expected, path, progress, moveTried);
        // Only this connection's own failure is a failed move; one that found another moving it is not.
        if (failure && (connection.lastErrorCode() & 0xFF) == SQLITE_BUSY)
            moveTried = false;
        if (failure)
            return failure;
    }
    return checkStore(connection, path);
}

// Whether the file is shorter than its header says. The engine reads what is cut off as empty pages and only
// notices when it comes upon one, which may be long after the start.
bool isCutShort(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false;
    // A write-ahead log with frames in it may hold the pages the file lacks.
    if (QFileInfo(path + "-wal").size() > 0)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const quint16 pageSizeField = qFromBigEndian<quint16>(bytes + 16);
    const qint64 pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    const quint32 changeCounter = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pages = qFromBigEndian<quint32>(bytes + 28);
    const quint32 validFor = qFromBigEndian<quint32>(bytes + 92);
    return validFor == changeCounter && pageSize * pages > file.size();
}

}  // namespace

void StoreConnection::configure(const QString& databasePath, const QByteArray& clientKeyHash)
{
    IndexCheck::stopCheckBeside();
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    config.databasePath = databasePath;
    config.clientKeyHash = clientKeyHash;
    config.unwrittenSession.reset();
    config.failedMove.reset();
    config.unkeptSessionReason.reset();
    config.unkeptSessionTold = false;
    config.repairs.clear();
    config.wholeCheckDone = false;
    ++config.generation;
}

QString StoreConnection::databasePath()
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    return config.databasePath;
}

SqliteConnection* StoreConnection::current(std::optional<Error>& error, const Store::MoveProgress& progress)
{
    QString path;
    QByteArray keyHash;
    int generation = 0;
    {
        Configuration& config = configuration();
        QMutexLocker lock(&config.mutex);
        path = config.databasePath;
        keyHash = config.clientKeyHash;
        generation = config.generation;
        if (config.failedMove) {
            error = config.failedMove;
            return nullptr;
        }
    }
    if (path.isEmpty()) {
        error = Error(Error::Code::NotConfigured, QStringLiteral("The backend client has no application identifier."));
        return nullptr;
    }
    if (t_connection.connection && t_connection.generation == generation)
        return t_connection.connection.get();
    if (t_opening) {
        error = StoreLayout::beingUpdated(path);
        return nullptr;
    }
    close();
    const QScopedValueRollback opening(t_opening, true);

    QDir().mkpath(QFileInfo(path).absolutePath());
    SqliteStatement::Failure failure;
    std::unique_ptr<SqliteConnection> opened;
    if (isCutShort(path))
        failure = {QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)), SQLITE_CORRUPT};
    else
        opened = SqliteConnection::open(path, failure);
    if (!opened) {
        error = Error(Error::Code::StoreUnavailable,
                      QStringLiteral("Unable to open the store %1: %2").arg(path, failure.message) +
                          openingAdvice(failure.code, path));
        return nullptr;
    }
    bool moveTried = false;
    if ((error = prepareConnection(*opened, keyHash, path, progress, moveTried))) {
        Configuration& config = configuration();
        QMutexLocker lock(&config.mutex);
        if (moveTried && config.generation == generation)
            config.failedMove = error;
        return nullptr;
    }
    Document::prepareChecksums();
    t_connection = ThreadConnection{generation, std::move(opened)};
    return t_connection.connection.get();
}

void StoreConnection::close()
{
    t_connection = ThreadConnection();
    StoreRows::forgetKeys();
}

std::optional<std::optional<QString>> StoreConnection::unwrittenSession()
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    return config.unwrittenSession;
}

void StoreConnection::setUnwrittenSession(const std::optional<std::optional<QString>>& session)
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    config.unwrittenSession = session;
}

void StoreConnection::keepUnkeptSessionReason(const Error& failure)
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    if (!config.unkeptSessionTold)
        config.unkeptSessionReason =
            Error(failure.code(), failure.message() +
                                      QStringLiteral(". The disk of %1 is full: you stay signed in only until the "
                                                     "application ends.")
                                          .arg(config.databasePath));
}

std::optional<Error> StoreConnection::takeUnkeptSessionReason()
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    std::optional<Error> reason = std::exchange(config.unkeptSessionReason, std::nullopt);
    if (reason)
        config.unkeptSessionTold = true;
    return reason;
}

QStringList StoreConnection::takeRepairs()
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    return std::exchange(config.repairs, QStringList());
}

}  // namespace backend
