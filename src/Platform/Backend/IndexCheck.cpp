#include "Platform/Backend/IndexCheck.h"

#include "Platform/Backend/SqliteConnection.h"
#include "Platform/Console.h"

#include <QFileInfo>

namespace backend {

namespace {

// The engine's check reads the whole file, so it runs by itself only on a store small enough for it to take a moment
// at the start (some 8,000 meetings); a larger store is checked at the start after a read met damage in it.
constexpr qint64 checkedAtEveryStart = 8 * 1000 * 1000;

bool isAskedFor(SqliteConnection& connection)
{
    SqliteStatement select = connection.statement("SELECT 1 FROM meta WHERE name = 'check_due'");
    return select.next();
}

// Whether the engine finds every table and index whole and in agreement.
bool isWhole(SqliteConnection& connection)
{
    SqliteStatement check = connection.statement("PRAGMA integrity_check(1)");
    return check.next() && check.text(0) == QLatin1String("ok") && !check.next() && !check.failed();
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

void IndexCheck::askFor(SqliteConnection& connection)
{
    connection.execute("INSERT OR REPLACE INTO meta (name, value) VALUES ('check_due', '1')");
}

std::optional<Error> IndexCheck::run(SqliteConnection& connection, const QString& path, const WriteRows& writeRows,
                                     QStringList& repairs)
{
    // Asked for, the index rows are made again whatever the engine finds: the damage a read met may lie in a
    // document, whose pages are whole.
    if (!isAskedFor(connection) &&
        (QFileInfo(path).size() + QFileInfo(path + "-wal").size() > checkedAtEveryStart || isWhole(connection)))
        return std::nullopt;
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
