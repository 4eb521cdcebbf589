#include "Platform/Backend/IndexCheck.h"

#include "Platform/Backend/SqliteConnection.h"
#include "Platform/Console.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <memory>

namespace backend {

namespace {

// The engine's check reads the whole file, so it holds up the open only on a store small enough for it to take a
// moment (some 8,000 meetings).
std::atomic<qint64> largestCheckedAtOpen = 8 * 1000 * 1000;

bool isAskedFor(SqliteConnection& connection)
{
    SqliteStatement select = connection.statement("SELECT 1 FROM meta WHERE name = 'check_due'");
    return select.next();
}

// Whether the engine finds every table and index whole and in agreement; nothing when the check itself failed
// (it was interrupted, or could not read).
std::optional<bool> checkedWhole(SqliteConnection& connection)
{
    SqliteStatement check = connection.statement("PRAGMA integrity_check(1)");
    const bool ok = check.next() && check.text(0) == QLatin1String("ok") && !check.next();
    if (check.failed())
        return std::nullopt;
    return ok;
}

// The check beside the open, while it runs: its connection, so that a stop interrupts it.
struct CheckBeside {
    QMutex mutex;
    std::unique_ptr<QThread> thread;
    SqliteConnection* connection = nullptr;
    bool stopping = false;

    void stop()
    {
        std::unique_ptr<QThread> running;
        {
            QMutexLocker lock(&mutex);
            stopping = true;
            if (connection)
                connection->interrupt();
            running = std::move(thread);
        }
        if (running)
            running->wait();
        QMutexLocker lock(&mutex);
        stopping = false;
    }
    ~CheckBeside() { stop(); }
};

CheckBeside& checkBeside()
{
    static CheckBeside instance;
    return instance;
}

// On the check's own thread. Damage found is repaired at the next start, before the open ends: a rebuild of a large
// store now would hold up every save meanwhile.
void checkLargeStore(const QString& path)
{
    CheckBeside& beside = checkBeside();
    SqliteStatement::Failure failure;
    const std::unique_ptr<SqliteConnection> connection = SqliteConnection::open(path, failure);
    if (!connection) {
        platform::console(QStringLiteral("The store %1 could not be checked: %2").arg(path, failure.message));
        return;
    }
    {
        QMutexLocker lock(&beside.mutex);
        if (beside.stopping)
            return;
        beside.connection = connection.get();
    }
    const std::optional<bool> whole = checkedWhole(*connection);
    {
        QMutexLocker lock(&beside.mutex);
        beside.connection = nullptr;
        if (beside.stopping)
            return;
    }
    // The engine may stop at damage with an error instead of a report of it.
    if (!whole && (connection->lastErrorCode() & 0xFF) != SQLITE_CORRUPT)
        platform::console(
            QStringLiteral("The store %1 could not be checked: %2").arg(path, connection->lastError()));
    else if (whole == true)
        return;
    else if (IndexCheck::askFor(*connection))
        platform::console(QStringLiteral("The index of the store %1 is damaged; it will be rebuilt from the objects "
                                         "it holds at the next start.")
                              .arg(path));
    else
        platform::console(QStringLiteral("The index of the store %1 is damaged and its rebuild could not be asked "
                                         "for: %2")
                              .arg(path, connection->lastError()));
}

// The index rows made again, in one transaction: every index from its table, then the rows of every object.
bool rebuild(SqliteConnection& connection, const IndexCheck::WriteRows& writeRows, qint64& rebuilt,
             QStringList& damaged)
{
    if (!connection.execute("REINDEX") || !connection.execute("DELETE FROM scalars") ||
        !connection.execute("DELETE FROM members") || !connection.execute("DELETE FROM meta WHERE name = 'check_due'"))
        return false;
    SqliteStatement objects = connection.statement("SELECT seq, class_name, id, document, checksum FROM objects");
    while (objects.next()) {
        if (writeRows(objects.integer(0), objects.text(1), objects.text(2), objects.blobInPlace(3), objects.integer(4)))
            ++rebuilt;
        else
            damaged << QStringLiteral("The stored object %1 of class %2 is damaged; it has no index rows.")
                           .arg(objects.text(2), objects.text(1));
    }
    return !objects.failed();
}

}  // namespace

bool IndexCheck::askFor(SqliteConnection& connection)
{
    return connection.execute("INSERT OR REPLACE INTO meta (name, value) VALUES ('check_due', '1')");
}

void IndexCheck::setLargestCheckedAtOpen(qint64 bytes)
{
    largestCheckedAtOpen = bytes;
}

void IndexCheck::stopCheckBeside()
{
    checkBeside().stop();
}

std::optional<Error> IndexCheck::run(SqliteConnection& connection, const QString& path, const WriteRows& writeRows,
                                     QStringList& repairs)
{
    // Asked for, the index rows are made again whatever the engine finds: the damage a read met may lie in a
    // document, whose pages are whole.
    if (!isAskedFor(connection)) {
        if (QFileInfo(path).size() + QFileInfo(path + "-wal").size() > largestCheckedAtOpen) {
            CheckBeside& beside = checkBeside();
            beside.stop();
            QMutexLocker lock(&beside.mutex);
            beside.thread.reset(QThread::create(checkLargeStore, path));
            // Only on a processor the start and the person's work leave idle.
            beside.thread->start(QThread::IdlePriority);
            return std::nullopt;
        }
        if (checkedWhole(connection) == true)
            return std::nullopt;
    }
    qint64 rebuilt = 0;
    QStringList damaged;
    if (!connection.execute("BEGIN IMMEDIATE") || !rebuild(connection, writeRows, rebuilt, damaged) ||
        !connection.execute("COMMIT")) {
        const Error failure(Error::Code::StoreUnavailable,
                            QStringLiteral("The store %1 is damaged and its index cannot be rebuilt: %2")
                                .arg(path, connection.lastError()));
        connection.execute("ROLLBACK");
        return failure;
    }
    for (const QString& line : std::as_const(damaged))
        platform::console(line);
    QString repair =
        QStringLiteral("The index of the store %1 was damaged; it was rebuilt from the %2 objects it holds.")
                         .arg(path)
                         .arg(rebuilt);
    if (!damaged.isEmpty())
        repair += QStringLiteral(" %1 damaged objects could not be read.").arg(damaged.size());
    repairs << repair;
    return std::nullopt;
}

}  // namespace backend
