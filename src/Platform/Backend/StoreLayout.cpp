#include "Platform/Backend/StoreLayout.h"

#include "Platform/Backend/Document.h"
#include "Platform/Backend/IndexedKeys.h"
#include "Platform/Backend/LegacyField.h"
#include "Platform/Backend/SqliteConnection.h"
#include "Platform/Backend/StoreRows.h"

#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QStorageInfo>

#include <sqlite3.h>

#include <algorithm>

// Layout of the store, one SQLite file in WAL mode:
//   objects    one row per object: seq (the creation order), id, class_name, created_at, updated_at, revision
//              (1 when made, one more at every save), document, every value of the object in the binary form
//              of Document, under its key's number, and checksum, Document's check value of the document.
//   key_names  (id, class_name, name): a number per key of a class, so that documents and index rows stay small.
//   scalars    (seq, key_id, kind, value): each top-level text, number and date; texts as exact UTF-8, dates as
//              milliseconds since the epoch. Keyed by (seq, key_id), indexed by (key_id, kind, value): equal-to,
//              greater-or-equal and the order.
//   members    (key_id, kind, value, seq): each distinct element of a top-level list (a null element as an empty
//              blob, a list element as its Document form), keyed in that order: contains-all. A save or a delete
//              finds an object's rows from the document it replaces.
//   indexed_keys (key_id): the keys that have rows in scalars and members: those the application named as its
//              finds' (from the making or the move of the store on), and any other a find has constrained or
//              ordered by (from that find on). The others are kept in documents only.
//   accounts, session, and meta (the client key's hash, the layout's version, and a copy of key_names with its
//   checksum, against which key_names and its index are checked at open).
// scalars and members change in the transaction that writes the object's row. A find is one statement, which
// FindPlan makes. Every constraint is checked again on the documents read: the few that no index row answers
// (equal to null or to a list, contains-all of nothing) are answered there, and the others catch damaged index
// rows.
// The first connection of a process has the engine check every table and index of a small store, or of any store
// where a read met damage; where it finds damage, the indexes and index rows are made again from the documents,
// and what was done is said once.
// Kinds: 0 null, 1 text, 2 whole number, 3 floating number, 4 date, 5 list.

namespace backend {

namespace {

const char* const currentSchema[] = {
    "CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE objects (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
    "class_name TEXT NOT NULL, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, "
    "revision INTEGER NOT NULL DEFAULT 1, document BLOB NOT NULL, checksum INTEGER NOT NULL)",
    "CREATE INDEX objects_by_class ON objects (class_name, seq)",
    "CREATE TABLE key_names (id INTEGER PRIMARY KEY, class_name TEXT NOT NULL, name TEXT NOT NULL, "
    "UNIQUE (class_name, name))",
    "CREATE TABLE scalars (seq INTEGER NOT NULL REFERENCES objects (seq) ON DELETE CASCADE, "
    "key_id INTEGER NOT NULL, kind INTEGER NOT NULL, value, PRIMARY KEY (seq, key_id)) WITHOUT ROWID",
    "CREATE INDEX scalars_by_value ON scalars (key_id, kind, value)",
    "CREATE TABLE members (key_id INTEGER NOT NULL, kind INTEGER NOT NULL, value NOT NULL, seq INTEGER NOT NULL, "
    "PRIMARY KEY (key_id, kind, value, seq)) WITHOUT ROWID",
    "CREATE TABLE indexed_keys (key_id INTEGER PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS accounts (id TEXT PRIMARY KEY, username TEXT NOT NULL UNIQUE, "
    "password_hash TEXT NOT NULL, created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS session (slot INTEGER PRIMARY KEY CHECK (slot = 0), "
    "user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE)",
};

// The earlier layout's tables move aside, the current ones are made, the objects are copied, the old ones go.
const char* const legacySetAside[] = {
    "DROP INDEX IF EXISTS fields_by_key",
    "DROP INDEX IF EXISTS objects_by_class",
    "ALTER TABLE fields RENAME TO legacy_fields",
    "ALTER TABLE objects RENAME TO legacy_objects",
};
const char* const legacyRemoval[] = {
    "DROP TABLE legacy_fields",
    "DROP TABLE legacy_objects",
};
// The steps from each numbered layout to the next. Every object of layout 2 is at its first revision.
const char* const revisionsAdded[] = {
    "ALTER TABLE objects ADD COLUMN revision INTEGER NOT NULL DEFAULT 1",
};
// Then fillChecksums.
const char* const checksumsAdded[] = {
    "ALTER TABLE objects ADD COLUMN checksum INTEGER NOT NULL DEFAULT 0",
};
// Index rows are kept for the keys finds use only: the rows go, and those of the named keys are made again in the
// move. Layout 4 also held each list element a second time, by object.
const char* const rowsForFoundKeysOnly[] = {
    "DROP INDEX IF EXISTS members_by_object",
    "DELETE FROM scalars",
    "DELETE FROM members",
    "CREATE TABLE indexed_keys (key_id INTEGER PRIMARY KEY)",
};

std::optional<Error> runAll(SqliteConnection& connection, const char* const* statements, size_t count,
                            const QString& what)
{
    for (size_t i = 0; i < count; ++i) {
        if (!connection.execute(statements[i]))
            return StoreRows::storeError(what, connection);
    }
    return std::nullopt;
}

std::optional<qint64> rowCount(SqliteConnection& connection, const QByteArray& countSql)
{
    SqliteStatement count = connection.statement(countSql);
    return count.next() ? std::optional<qint64>(count.integer(0)) : std::nullopt;
}

// Copies every object of the earlier layout, in creation order, into the current one.
bool copyLegacyObjects(SqliteConnection& connection, const Store::MoveProgress& progress)
{
    const auto total = rowCount(connection, "SELECT count(*) FROM legacy_objects");
    if (!total)
        return false;
    qint64 done = 0;
    SqliteStatement rows = connection.statement(
        "SELECT o.seq, o.id, o.class_name, o.created_at, o.updated_at, f.key, f.kind, f.value "
        "FROM legacy_objects o LEFT JOIN legacy_fields f ON f.object_id = o.id ORDER BY o.seq");
    struct Pending {
        qint64 seq = 0;
        QString id, className;
        qint64 createdAt = 0, updatedAt = 0;
        QMap<QString, Value> values;
    };
    std::optional<Pending> pending;
    const auto flush = [&connection](const Pending& object) {
        const auto document = StoreRows::documentOf(connection, object.className, object.values);
        if (!document)
            return false;
        SqliteStatement insert =
            connection.statement("INSERT INTO objects (seq, id, class_name, created_at, updated_at, document, "
                                 "checksum) VALUES (?, ?, ?, ?, ?, ?, ?)");
        insert.bind(object.seq).bind(object.id).bind(object.className).bind(object.createdAt).bind(object.updatedAt);
        insert.bindBlob(*document).bind(Document::checksum(object.className, object.id, *document));
        return insert.run()
            && StoreRows::writeAllIndexRows(connection, object.seq, object.className, object.values);
    };
    while (rows.next()) {
        const qint64 seq = rows.integer(0);
        if (!pending || pending->seq != seq) {
            if (pending && !flush(*pending))
                return false;
            if (pending && progress)
                progress(++done, *total);
            pending = Pending{seq, rows.text(1), rows.text(2), rows.integer(3), rows.integer(4), {}};
        }
        if (rows.type(5) == SqliteStatement::Type::Null)
            continue;
        if (const auto value = LegacyField::read(rows, 6, 7))
            pending->values.insert(rows.text(5), *value);
    }
    if (rows.failed() || (pending && !flush(*pending)))
        return false;
    if (pending && progress)
        progress(++done, *total);
    return true;
}

// Gives every object of a store without checksums its checksum, as its row holds it now.
bool fillChecksums(SqliteConnection& connection, const Store::MoveProgress& progress)
{
    const auto total = rowCount(connection, "SELECT count(*) FROM objects");
    if (!total)
        return false;
    qint64 done = 0;
    SqliteStatement rows = connection.statement("SELECT seq, class_name, id, document FROM objects");
    while (rows.next()) {
        SqliteStatement update = connection.statement("UPDATE objects SET checksum = ? WHERE seq = ?");
        update.bind(Document::checksum(rows.text(1), rows.text(2), rows.blobInPlace(3))).bind(rows.integer(0));
        if (!update.run())
            return false;
        if (progress)
            progress(++done, *total);
    }
    return !rows.failed();
}

qint64 storeBytes(const QString& path)
{
    return QFileInfo(path).size() + QFileInfo(path + "-wal").size();
}

// The room a move of a store of this size needs: the new tables are written beside the old ones, in the
// write-ahead log first, and the old pages are given back after.
QString roomForMove(qint64 bytes)
{
    return QStringLiteral(". Moving it to the new layout needs about %1 of free space on its disk.")
        .arg(QLocale::c().formattedDataSize(bytes * 2, 1, QLocale::DataSizeSIFormat));
}

// The error of a move that failed, saying what to change where the engine's reason allows; bytes is the size of
// the store before the move.
Error failedMove(const SqliteConnection& connection, const QString& what, const QString& path, qint64 bytes)
{
    const Error failure = StoreRows::storeError(what, connection);
    switch (connection.lastErrorCode() & 0xFF) {
    case SQLITE_FULL:
        return Error(failure.code(), failure.message() + roomForMove(bytes));
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return Error(failure.code(),
                     failure.message() +
                         QStringLiteral(". The store is of an earlier layout and must be moved to the new one, which "
                                        "writes it: allow writing to the file %1 and to its folder %2, then start "
                                        "again.")
                             .arg(path, QFileInfo(path).absolutePath()));
    default:
        return failure;
    }
}

}  // namespace

std::optional<int> StoreLayout::layoutOf(SqliteConnection& connection)
{
    QSet<QString> tables;
    {
        SqliteStatement select = connection.statement("SELECT name FROM sqlite_schema WHERE type = 'table'");
        while (select.next())
            tables.insert(select.text(0));
        if (select.failed())
            return std::nullopt;
    }
    std::optional<QString> version;
    if (tables.contains("meta")) {
        SqliteStatement select = connection.statement("SELECT value FROM meta WHERE name = 'layout'");
        if (select.next())
            version = select.text(0);
        if (select.failed())
            return std::nullopt;
    }
    if (version) {
        bool isNumber = false;
        const int number = version->toInt(&isNumber);
        return isNumber && number > FieldRowsLayout && number <= CurrentLayout ? number : UnknownLayout;
    }
    if (tables.contains("objects"))
        return tables.contains("fields") ? FieldRowsLayout : UnknownLayout;
    return EmptyStore;
}

Error StoreLayout::beingUpdated(const QString& path)
{
    return Error(Error::Code::StoreUnavailable, QStringLiteral("The store %1 is being updated.").arg(path));
}

void StoreLayout::vacuumIfPending(SqliteConnection& connection)
{
    {
        SqliteStatement pending = connection.statement("SELECT 1 FROM meta WHERE name = 'vacuum_pending'");
        if (!pending.next())
            return;
    }
    if (connection.execute("VACUUM"))
        connection.execute("DELETE FROM meta WHERE name = 'vacuum_pending'");
}

std::optional<Error> StoreLayout::upgrade(SqliteConnection& connection, const QString& keyHash,
                                          const QString& path, const Store::MoveProgress& progress, bool isMove)
{
    const QString what = QStringLiteral("Unable to prepare the store ") + path;
    const qint64 bytes = storeBytes(path);
    // A move that cannot fit is not begun, since it may take long before it runs out of room.
    const qint64 available = QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable();
    if (isMove && available >= 0 && available < bytes * 2)
        return Error(Error::Code::StoreUnavailable, what + ": " + QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)) +
                                                        roomForMove(bytes));
    if (!connection.execute("BEGIN IMMEDIATE")) {
        // Another connection, of this process or another, is moving it: this one tries again on its next call.
        if ((connection.lastErrorCode() & 0xFF) == SQLITE_BUSY)
            return StoreLayout::beingUpdated(path);
        return isMove ? failedMove(connection, what, path, bytes) : StoreRows::storeError(what, connection);
    }
    std::optional<Error> failure;
    const auto layout = layoutOf(connection);
    // The passes over the objects are told as one count: the earlier layout's own pass where it has one, then the
    // making of the rows of the keys the application named.
    const bool earlierPass = layout && *layout >= FieldRowsLayout && *layout < 4;
    const int passes = std::max(1, int(earlierPass) + int(IndexedKeys::anyNamed()));
    qint64 told = 0;
    const auto pass = [&](int index) -> Store::MoveProgress {
        if (!progress)
            return {};
        return [&, index](qint64 done, qint64 total) {
            told = index * total + done;
            progress(told, passes * total);
        };
    };
    if (!layout) {
        failure = StoreRows::storeError(what, connection);
    } else if (*layout == UnknownLayout) {
        failure = Error(Error::Code::StoreUnavailable, what + ": the file holds tables of another kind");
    } else if (*layout > FieldRowsLayout && *layout < CurrentLayout) {
        if (*layout < 3)
            failure = runAll(connection, revisionsAdded, std::size(revisionsAdded), what);
        if (!failure && *layout < 4)
            failure = runAll(connection, checksumsAdded, std::size(checksumsAdded), what);
        if (!failure && *layout < 4 && !fillChecksums(connection, pass(0)))
            failure = StoreRows::storeError(what, connection);
        if (!failure)
            failure = runAll(connection, rowsForFoundKeysOnly, std::size(rowsForFoundKeysOnly), what);
        SqliteStatement update = connection.statement("UPDATE meta SET value = ? WHERE name = 'layout'");
        if (!failure && !update.bind(qint64(CurrentLayout)).run())
            failure = StoreRows::storeError(what, connection);
    } else if (*layout != CurrentLayout) {
        const bool legacy = *layout == FieldRowsLayout;
        if (legacy)
            failure = runAll(connection, legacySetAside, std::size(legacySetAside), what);
        if (!failure)
            failure = runAll(connection, currentSchema, std::size(currentSchema), what);
        if (!failure && legacy && !copyLegacyObjects(connection, pass(0)))
            failure = StoreRows::storeError(what, connection);
        if (!failure && legacy)
            failure = runAll(connection, legacyRemoval, std::size(legacyRemoval), what);
        if (!failure) {
            SqliteStatement insert = connection.statement(
                "INSERT OR IGNORE INTO meta (name, value) VALUES ('layout', ?), ('client_key_hash', ?)");
            if (!insert.bind(qint64(CurrentLayout)).bind(keyHash).run())
                failure = StoreRows::storeError(what, connection);
        }
    }
    if (!failure && layout && *layout != CurrentLayout &&
        !IndexedKeys::makeNamed(connection, pass(earlierPass ? 1 : 0)))
        failure = StoreRows::storeError(what, connection);
    const auto total = !failure && isMove && progress ? rowCount(connection, "SELECT count(*) FROM objects")
                                                      : std::nullopt;
    if (total && told < passes * *total)
        progress(passes * *total, passes * *total);
    // The pages of the old layout are given back after the commit; a kill meanwhile leaves that to the next start.
    if (!failure && *layout != EmptyStore && *layout != CurrentLayout &&
        !connection.execute("INSERT OR REPLACE INTO meta (name, value) VALUES ('vacuum_pending', '1')"))
        failure = StoreRows::storeError(what, connection);
    if (!failure && !connection.execute("COMMIT"))
        failure = StoreRows::storeError(what, connection);
    if (failure) {
        // The engine's reason, not the message of the statements that roll back.
        if (layout && *layout != EmptyStore && *layout != UnknownLayout)
            failure = failedMove(connection, what, path, bytes);
        StoreRows::rollback(connection);
        return failure;
    }
    return std::nullopt;
}

}  // namespace backend
