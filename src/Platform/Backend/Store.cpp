#include "Platform/Backend/Store.h"

#include "Platform/Backend/ConstraintCheck.h"
#include "Platform/Backend/Document.h"
#include "Platform/Backend/IndexCheck.h"
#include "Platform/Backend/KeyNamesCopy.h"
#include "Platform/Backend/KeyedValues.h"
#include "Platform/Backend/LegacyField.h"
#include "Platform/Backend/NameCheck.h"
#include "Platform/Backend/SqliteConnection.h"
#include "Platform/Backend/TextCache.h"
#include "Platform/Backend/Utf8.h"
#include "Platform/Console.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QScopedValueRollback>
#include <QSet>
#include <QStorageInfo>

#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <variant>

// Layout of the store, one SQLite file in WAL mode:
//   objects    one row per object: seq (the creation order), id, class_name, created_at, updated_at, revision
//              (1 when made, one more at every save), document, every value of the object in the binary form
//              of Document, under its key's number, and checksum, Document's check value of the document.
//   key_names  (id, class_name, name): a number per key of a class, so that documents and index rows stay small.
//   scalars    (seq, key_id, kind, value): each top-level text, number and date; texts as exact UTF-8, dates as
//              milliseconds since the epoch. Keyed by (seq, key_id), indexed by (key_id, kind, value): equal-to,
//              greater-or-equal and the order.
//   members    (key_id, kind, value, seq): each distinct element of a top-level list (a null element as an empty
//              blob, a list element as its Document form), keyed in that order: contains-all. Indexed by
//              (seq, key_id) too, so that a save or a delete finds an object's rows whatever its document shows.
//   accounts, session, and meta (the client key's hash, the layout's version, and a copy of key_names with its
//   checksum, against which key_names and its index are checked at open).
// scalars and members change in the transaction that writes the object's row. A find is one statement: its
// first contains-all element, else its first equal-to, else its first greater-or-equal walks its index; every
// other constraint is a probe by the object's seq; the seq found are sorted, and only then are the documents
// read. Every constraint is checked again on the documents read: the few that no index row answers (equal to null
// or to a list, contains-all of nothing) are answered there, and the others catch damaged index rows.
// The first connection of a process has the engine check every table and index of a small store, or of any store
// where a read met damage; where it finds damage, the indexes and index rows are made again from the documents,
// and what was done is said once.
// Kinds: 0 null, 1 text, 2 whole number, 3 floating number, 4 date, 5 list.

namespace backend {

namespace {

enum StoredKind { NullKind = 0, TextKind = 1, IntegerKind = 2, DoubleKind = 3, DateKind = 4, ListKind = 5 };

// The layouts by number: 1 kept a row per field (tables objects and fields, no layout in meta); from 2 on the
// number is in meta. 2 had no revision column, 3 no checksums and no index of members by object.
enum : int { UnknownLayout = -1, EmptyStore = 0, FieldRowsLayout = 1, CurrentLayout = 4 };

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

// The key numbers this thread has seen; they never change once committed. Emptied with the connection and
// after every rolled-back transaction, which may have made numbers that then do not exist.
struct KeyCache {
    QHash<QString, qint64> ids;  // "class/key"
    QHash<qint64, QString> names;
};

thread_local KeyCache t_keys;

void rollback(SqliteConnection& connection)
{
    connection.execute("ROLLBACK");
    t_keys = KeyCache();
}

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
    "CREATE INDEX members_by_object ON members (seq, key_id)",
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
const char* const membersByObjectAndChecksumsAdded[] = {
    "CREATE INDEX members_by_object ON members (seq, key_id)",
    "ALTER TABLE objects ADD COLUMN checksum INTEGER NOT NULL DEFAULT 0",
};

struct Blob {
    QByteArray bytes;
};
// A value bound to a statement: null, text (UTF-8), whole number, floating number or blob.
using Bound = std::variant<std::monostate, QByteArray, qint64, double, Blob>;

void bind(SqliteStatement& statement, const Bound& bound)
{
    if (const auto* text = std::get_if<QByteArray>(&bound))
        statement.bindText(*text);
    else if (const auto* number = std::get_if<qint64>(&bound))
        statement.bind(*number);
    else if (const auto* number = std::get_if<double>(&bound))
        statement.bind(*number);
    else if (const auto* blob = std::get_if<Blob>(&bound))
        statement.bindBlob(blob->bytes);
    else
        statement.bindNull();
}

struct Stored {
    int kind;
    Bound value;
};

// How a value is kept in an index row. A top-level list keeps no value there; a list element keeps its
// document form, a null element an empty blob (member values are never NULL).
Stored stored(const Value& value, bool element)
{
    switch (value.kind()) {
    case Value::Kind::Text:
        return {TextKind, Utf8::encode(*value.toText())};
    case Value::Kind::Integer:
        return {IntegerKind, *value.toInteger()};
    case Value::Kind::Double:
        return {DoubleKind, *value.toDouble()};
    case Value::Kind::Date:
        return {DateKind, *value.msecsSinceEpoch()};
    case Value::Kind::List:
        return element ? Stored{ListKind, Blob{Document::encodeValue(value)}} : Stored{ListKind, std::monostate()};
    case Value::Kind::Null:
        break;
    }
    return element ? Stored{NullKind, Blob{}} : Stored{NullKind, std::monostate()};
}

Error storeError(const QString& what, const SqliteConnection& connection)
{
    return Error(Error::Code::StoreUnavailable, what + ": " + connection.lastError());
}

std::optional<Error> runAll(SqliteConnection& connection, const char* const* statements, size_t count,
                            const QString& what)
{
    for (size_t i = 0; i < count; ++i) {
        if (!connection.execute(statements[i]))
            return storeError(what, connection);
    }
    return std::nullopt;
}

// The number of the class's key, made when the key is new.
std::optional<qint64> keyId(SqliteConnection& connection, const QString& className, const QString& key)
{
    const QString cacheKey = className + '/' + key;
    if (const auto it = t_keys.ids.constFind(cacheKey); it != t_keys.ids.cend())
        return *it;
    const auto remember = [&](qint64 id) {
        t_keys.ids.insert(cacheKey, id);
        t_keys.names.insert(id, key);
        return id;
    };
    {
        SqliteStatement select =
            connection.statement("SELECT id FROM key_names WHERE class_name = ? AND name = ?");
        select.bind(className).bind(key);
        if (select.next())
            return remember(select.integer(0));
        if (select.failed())
            return std::nullopt;
    }
    SqliteStatement insert =
        connection.statement("INSERT INTO key_names (class_name, name) VALUES (?, ?) RETURNING id");
    insert.bind(className).bind(key);
    if (!insert.next())
        return std::nullopt;
    const qint64 id = insert.integer(0);
    return insert.run() && KeyNamesCopy::write(connection) ? std::optional<qint64>(remember(id)) : std::nullopt;
}

std::optional<QString> keyName(SqliteConnection& connection, qint64 id)
{
    if (const auto it = t_keys.names.constFind(id); it != t_keys.names.cend())
        return *it;
    SqliteStatement select = connection.statement("SELECT name FROM key_names WHERE id = ?");
    if (!select.bind(id).next())
        return std::nullopt;
    const QString name = select.text(0);
    t_keys.names.insert(id, name);
    return name;
}

Error damaged(const QString& className, const QString& objectId)
{
    return Error(Error::Code::InvalidValue,
                 QStringLiteral("The stored object %1 of class %2 is damaged.").arg(objectId, className));
}

QString indexDamaged(const QString& className, const QString& objectId)
{
    return QStringLiteral("The index rows of the stored object %1 of class %2 are damaged; it is left out of the find.")
        .arg(objectId, className);
}

// The values of a stored object; nothing when its document is damaged or does not match its checksum. An entry
// whose key has no name reads as missing.
std::optional<KeyedValues> keyedValuesOf(SqliteConnection& connection, const QString& className,
                                         const QString& objectId, const QByteArray& document, qint64 checksum,
                                         TextCache* texts = nullptr)
{
    if (Document::checksum(className, objectId, document) != checksum)
        return std::nullopt;
    KeyedValues values;
    values.reserve(Document::entryCount(document));
    const bool whole = Document::decode(document, [&](qint64 id, Value&& value) {
        // A document from another writer may name a key twice: the last one holds, as it always has.
        if (const auto name = keyName(connection, id))
            values.insert(*name, std::move(value));
    }, texts);
    return whole ? std::optional<KeyedValues>(std::move(values)) : std::nullopt;
}

std::optional<QMap<QString, Value>> valuesOf(SqliteConnection& connection, const QString& className,
                                             const QString& objectId, const QByteArray& document, qint64 checksum)
{
    if (const auto values = keyedValuesOf(connection, className, objectId, document, checksum))
        return values->toMap();
    return std::nullopt;
}

std::optional<QByteArray> documentOf(SqliteConnection& connection, const QString& className,
                                     const QMap<QString, Value>& values)
{
    Document::Entries entries;
    entries.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto id = keyId(connection, className, it.key());
        if (!id)
            return std::nullopt;
        entries.append({*id, it.value()});
    }
    return Document::encode(entries);
}

// The index rows of one key of the object, in place of any it had: by object and key, not by the value read
// before, which an entry that reads as missing would not show.
bool writeIndexRows(SqliteConnection& connection, qint64 seq, qint64 key, const Value& value)
{
    SqliteStatement scalars = connection.statement("DELETE FROM scalars WHERE seq = ? AND key_id = ?");
    if (!scalars.bind(seq).bind(key).run())
        return false;
    SqliteStatement members = connection.statement("DELETE FROM members WHERE seq = ? AND key_id = ?");
    if (!members.bind(seq).bind(key).run())
        return false;
    if (value.isNull())
        return true;
    if (value.kind() != Value::Kind::List) {
        const Stored top = stored(value, false);
        SqliteStatement scalar =
            connection.statement("INSERT INTO scalars (seq, key_id, kind, value) VALUES (?, ?, ?, ?)");
        scalar.bind(seq).bind(key).bind(qint64(top.kind));
        bind(scalar, top.value);
        return scalar.run();
    }
    const QList<Value> list = *value.toList();
    for (const Value& element : list) {
        const Stored member = stored(element, true);
        SqliteStatement insert =
            connection.statement("INSERT OR IGNORE INTO members (key_id, kind, value, seq) VALUES (?, ?, ?, ?)");
        insert.bind(key).bind(qint64(member.kind));
        bind(insert, member.value);
        if (!insert.bind(seq).run())
            return false;
    }
    return true;
}

// The index rows of the values written.
bool writeAllIndexRows(SqliteConnection& connection, qint64 seq, const QString& className,
                       const QMap<QString, Value>& written)
{
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const auto key = keyId(connection, className, it.key());
        if (!key || !writeIndexRows(connection, seq, *key, it.value()))
            return false;
    }
    return true;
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
        const auto document = documentOf(connection, object.className, object.values);
        if (!document)
            return false;
        SqliteStatement insert =
            connection.statement("INSERT INTO objects (seq, id, class_name, created_at, updated_at, document, "
                                 "checksum) VALUES (?, ?, ?, ?, ?, ?, ?)");
        insert.bind(object.seq).bind(object.id).bind(object.className).bind(object.createdAt).bind(object.updatedAt);
        insert.bindBlob(*document).bind(Document::checksum(object.className, object.id, *document));
        return insert.run()
            && writeAllIndexRows(connection, object.seq, object.className, object.values);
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

// The layout's number, or nothing when it cannot be read.
std::optional<int> layoutOf(SqliteConnection& connection)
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

std::optional<QString> storedKeyHash(SqliteConnection& connection, std::optional<Error>& error)
{
    SqliteStatement select = connection.statement("SELECT value FROM meta WHERE name = 'client_key_hash'");
    if (select.next())
        return select.text(0);
    if (select.failed())
        error = storeError(QStringLiteral("Unable to open the store"), connection);
    return std::nullopt;
}

Error beingUpdated(const QString& path)
{
    return Error(Error::Code::StoreUnavailable, QStringLiteral("The store %1 is being updated.").arg(path));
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
    const Error failure = storeError(what, connection);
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

// Gives back the pages a move left free, when a move asked for that and it has not been done: a kill during the
// VACUUM leaves it asked for.
void vacuumIfPending(SqliteConnection& connection)
{
    {
        SqliteStatement pending = connection.statement("SELECT 1 FROM meta WHERE name = 'vacuum_pending'");
        if (!pending.next())
            return;
    }
    if (connection.execute("VACUUM"))
        connection.execute("DELETE FROM meta WHERE name = 'vacuum_pending'");
}

// Brings an empty or earlier store to the current layout in one transaction; a failure leaves it as it was. A move
// asks for the pages the old layout held to be given back.
std::optional<Error> upgrade(SqliteConnection& connection, const QString& keyHash, const QString& path,
                             const Store::MoveProgress& progress, bool isMove)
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
            return beingUpdated(path);
        return isMove ? failedMove(connection, what, path, bytes) : storeError(what, connection);
    }
    std::optional<Error> failure;
    const auto layout = layoutOf(connection);
    if (!layout) {
        failure = storeError(what, connection);
    } else if (*layout == UnknownLayout) {
        failure = Error(Error::Code::StoreUnavailable, what + ": the file holds tables of another kind");
    } else if (*layout > FieldRowsLayout && *layout < CurrentLayout) {
        if (*layout < 3)
            failure = runAll(connection, revisionsAdded, std::size(revisionsAdded), what);
        if (!failure && *layout < 4)
            failure = runAll(connection, membersByObjectAndChecksumsAdded, std::size(membersByObjectAndChecksumsAdded),
                             what);
        if (!failure && *layout < 4 && !fillChecksums(connection, progress))
            failure = storeError(what, connection);
        SqliteStatement update = connection.statement("UPDATE meta SET value = ? WHERE name = 'layout'");
        if (!failure && !update.bind(qint64(CurrentLayout)).run())
            failure = storeError(what, connection);
    } else if (*layout != CurrentLayout) {
        const bool legacy = *layout == FieldRowsLayout;
        if (legacy)
            failure = runAll(connection, legacySetAside, std::size(legacySetAside), what);
        if (!failure)
            failure = runAll(connection, currentSchema, std::size(currentSchema), what);
        if (!failure && legacy && !copyLegacyObjects(connection, progress))
            failure = storeError(what, connection);
        if (!failure && legacy)
            failure = runAll(connection, legacyRemoval, std::size(legacyRemoval), what);
        if (!failure) {
            SqliteStatement insert = connection.statement(
                "INSERT OR IGNORE INTO meta (name, value) VALUES ('layout', ?), ('client_key_hash', ?)");
            if (!insert.bind(qint64(CurrentLayout)).bind(keyHash).run())
                failure = storeError(what, connection);
        }
    }
    // The pages of the old layout are given back after the commit; a kill meanwhile leaves that to the next start.
    if (!failure && *layout != EmptyStore && *layout != CurrentLayout &&
        !connection.execute("INSERT OR REPLACE INTO meta (name, value) VALUES ('vacuum_pending', '1')"))
        failure = storeError(what, connection);
    if (!failure && !connection.execute("COMMIT"))
        failure = storeError(what, connection);
    if (failure) {
        // The engine's reason, not the message of the statements that roll back.
        if (layout && *layout != EmptyStore && *layout != UnknownLayout)
            failure = failedMove(connection, what, path, bytes);
        rollback(connection);
        return failure;
    }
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
    t_keys = KeyCache();
    if (!error && takeWholeCheck()) {
        vacuumIfPending(connection);
        const auto writeRows = [&connection](qint64 seq, const QString& className, const QString& objectId,
                                             const QByteArray& document, qint64 checksum) {
            const auto values = valuesOf(connection, className, objectId, document, checksum);
            return values && writeAllIndexRows(connection, seq, className, *values);
        };
        error = IndexCheck::run(connection, path, writeRows, repairs);
        t_keys = KeyCache();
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
        const Error failure = storeError(what, connection);
        return Error(failure.code(), failure.message() + openingAdvice(connection.lastErrorCode(), path));
    };
    if (!connection.execute("PRAGMA foreign_keys=ON") || !connection.execute("PRAGMA journal_mode=WAL") ||
        !connection.execute(cachePragmas(path).constData()))
        return unopened();
    const auto layout = layoutOf(connection);
    if (!layout)
        return unopened();
    const QString expected = QString::fromLatin1(clientKeyHash.toHex());
    if (*layout != EmptyStore) {
        std::optional<Error> error;
        const auto stored = storedKeyHash(connection, error);
        if (error)
            return error;
        // A store made with another key is refused before anything in it changes.
        if (stored && *stored != expected)
            return Error(Error::Code::InvalidClientKey, QStringLiteral("The client key is not valid for this application."));
    }
    if (*layout != CurrentLayout) {
        moveTried = *layout != EmptyStore;
        auto failure = upgrade(connection, expected, path, progress, moveTried);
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

// The calling thread's open connection, or null and an error. A connection that fails to open is not kept, so
// a later call tries afresh.
SqliteConnection* connection(std::optional<Error>& error, const Store::MoveProgress& progress = {})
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
        error = beingUpdated(path);
        return nullptr;
    }
    Store::closeThreadConnection();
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

std::optional<std::optional<QString>> unwrittenSession()
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    return config.unwrittenSession;
}

void setUnwrittenSession(const std::optional<std::optional<QString>>& session)
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    config.unwrittenSession = session;
}

// One condition of a find on a row of scalars or members called "x"; negated: no such row may exist.
struct Condition {
    const char* table;
    QByteArray sql;
    QList<Bound> bindings;
    bool negated = false;
    bool drives = false;  // whether its index selects few rows (an element, an equal value)
};

const QByteArray keyIdSql = "x.key_id = (SELECT id FROM key_names WHERE class_name = ? AND name = ?)";

Condition keyCondition(const char* table, const QString& className, const QString& key)
{
    return Condition{table, keyIdSql, {Utf8::encode(className), Utf8::encode(key)}};
}

// The conditions of one constraint (one per element of a contains-all), or nothing for a value of the wrong kind.
std::optional<QList<Condition>> conditions(const QString& className, const Query::Constraint& constraint)
{
    switch (constraint.kind) {
    case Query::Constraint::Kind::EqualTo: {
        Condition condition = keyCondition("scalars", className, constraint.key);
        const Stored value = stored(constraint.value, false);
        switch (value.kind) {
        case NullKind:
            // No text, number or date there; that it holds no list either is checked after the read.
            condition.negated = true;
            break;
        case ListKind:
            // A list is compared whole after the read.
            return QList<Condition>();
        case IntegerKind:
        case DoubleKind:
            condition.sql += " AND x.kind IN (2, 3) AND x.value = ?";
            condition.bindings.append(value.value);
            condition.drives = true;
            break;
        default:
            condition.sql += " AND x.kind = ? AND x.value = ?";
            condition.bindings << qint64(value.kind) << value.value;
            condition.drives = true;
            break;
        }
        return QList<Condition>{condition};
    }
    case Query::Constraint::Kind::GreaterThanOrEqualTo: {
        const auto msecs = constraint.value.msecsSinceEpoch();
        if (!msecs)
            return std::nullopt;
        Condition condition = keyCondition("scalars", className, constraint.key);
        condition.sql += " AND x.kind = 4 AND x.value >= ?";
        condition.bindings.append(*msecs);
        return QList<Condition>{condition};
    }
    case Query::Constraint::Kind::ContainsAll: {
        const auto list = constraint.value.toList();
        if (!list)
            return std::nullopt;
        // Contains-all of nothing (any list there) is checked after the read.
        QList<Condition> result;
        for (const Value& element : *list) {
            Condition condition = keyCondition("members", className, constraint.key);
            const Stored value = stored(element, true);
            condition.sql += " AND x.kind = ? AND x.value = ?";
            condition.bindings << qint64(value.kind) << value.value;
            condition.drives = true;
            result.append(condition);
        }
        return result;
    }
    }
    return std::nullopt;
}

// Whether the constraint is checked again on the document read, where no index row answers it whole.
bool isCheckedAfterTheRead(const Query::Constraint& constraint)
{
    switch (constraint.kind) {
    case Query::Constraint::Kind::EqualTo:
        return constraint.value.kind() == Value::Kind::Null || constraint.value.kind() == Value::Kind::List;
    case Query::Constraint::Kind::ContainsAll:
        return constraint.value.toList().value_or(QList<Value>()).isEmpty();
    case Query::Constraint::Kind::GreaterThanOrEqualTo:
        break;
    }
    return false;
}

}  // namespace

void Store::configure(const QString& databasePath, const QByteArray& clientKeyHash)
{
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

void Store::reset()
{
    configure(QString(), QByteArray());
}

bool Store::isConfigured()
{
    return !databasePath().isEmpty();
}

QString Store::databasePath()
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    return config.databasePath;
}

void Store::closeThreadConnection()
{
    t_connection = ThreadConnection();
    t_keys = KeyCache();
}

std::optional<Error> Store::open(const MoveProgress& progress)
{
    std::optional<Error> error;
    connection(error, progress);
    return error;
}

QString Store::newObjectId()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString id;
    for (int i = 0; i < 10; ++i)
        id.append(alphabet[QRandomGenerator::global()->bounded(int(alphabet.size()))]);
    return id;
}

std::optional<Error> Store::saveObject(StoredObject& object, bool existing)
{
    if (auto invalid = NameCheck::check(object.className, Error::Code::InvalidClassName))
        return invalid;
    for (auto it = object.values.cbegin(); it != object.values.cend(); ++it) {
        if (auto invalid = NameCheck::check(it.key(), Error::Code::InvalidKeyName))
            return invalid;
        if (Document::depth(it.value()) > Document::maximumDepth)
            return Error(Error::Code::InvalidValue, QStringLiteral("The value of %1 nests lists deeper than %2 levels.")
                                                        .arg(it.key())
                                                        .arg(Document::maximumDepth));
    }
    std::optional<Error> error;
    SqliteConnection* db = connection(error);
    if (!db)
        return error;
    const QString what = QStringLiteral("Unable to save an object");
    if (!db->execute("BEGIN IMMEDIATE"))
        return storeError(what, *db);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::optional<Error> failure;
    std::optional<qint64> seq;
    qint64 storedRevision = 0;
    QMap<QString, Value> before;
    bool isNew = false;
    {
        SqliteStatement select =
            db->statement("SELECT seq, class_name, document, revision, checksum FROM objects WHERE id = ?");
        select.bind(object.objectId);
        if (select.next()) {
            // A first save may be repeated (it failed, or a second save started before the first completed);
            // an object of another class under the id is not this one.
            if (select.text(1) == object.className) {
                seq = select.integer(0);
                storedRevision = select.integer(3);
                // A damaged object is left as it is rather than replaced by what this save holds of it.
                if (auto values = valuesOf(*db, object.className, object.objectId, select.blobInPlace(2),
                                           select.integer(4)))
                    before = std::move(*values);
                else
                    failure = damaged(object.className, object.objectId);
            }
        } else if (select.failed()) {
            failure = storeError(what, *db);
        } else if (!existing && object.revision == 0) {
            isNew = true;
        }
    }
    // A copy read at another revision than the stored one would undo what was saved since; the check and the
    // write share the write transaction, so other connections and processes cannot come between them.
    if (!failure && seq && object.revision > 0 && object.revision != storedRevision)
        failure = Error(Error::Code::RevisionConflict,
                        QStringLiteral("The object was changed since revision %1; it is at revision %2.")
                            .arg(object.revision)
                            .arg(storedRevision));
    // Keys stored by others and not held here stay as they are.
    QMap<QString, Value> values = before;
    for (auto it = object.values.cbegin(); it != object.values.cend(); ++it)
        values.insert(it.key(), it.value());
    const auto document = failure ? std::nullopt : documentOf(*db, object.className, values);
    if (!failure && !document)
        failure = storeError(what, *db);
    qint64 revision = 0;
    if (!failure && isNew) {
        SqliteStatement insert = db->statement(
            "INSERT INTO objects (id, class_name, created_at, updated_at, document, checksum) "
            "VALUES (?, ?, ?, ?, ?, ?) RETURNING seq, revision");
        insert.bind(object.objectId).bind(object.className).bind(now).bind(now).bindBlob(*document);
        insert.bind(Document::checksum(object.className, object.objectId, *document));
        if (insert.next()) {
            seq = insert.integer(0);
            revision = insert.integer(1);
        }
        if (!insert.run())
            failure = storeError(what, *db);
    } else if (!failure && seq) {
        SqliteStatement update = db->statement("UPDATE objects SET updated_at = ?, document = ?, checksum = ?, "
                                               "revision = revision + 1 WHERE seq = ? RETURNING revision");
        update.bind(now).bindBlob(*document).bind(Document::checksum(object.className, object.objectId, *document));
        update.bind(*seq);
        if (update.next())
            revision = update.integer(0);
        if (!update.run())
            failure = storeError(what, *db);
    } else if (!failure) {
        // An object deleted meanwhile is not brought back by a save of an old copy.
        failure = Error(Error::Code::ObjectNotFound, QStringLiteral("Object not found."));
    }
    if (!failure && !writeAllIndexRows(*db, *seq, object.className, object.values))
        failure = storeError(what, *db);
    if (!failure && !db->execute("COMMIT"))
        failure = storeError(what, *db);
    if (failure) {
        rollback(*db);
        return failure;
    }
    object.revision = revision;
    return std::nullopt;
}

std::optional<Error> Store::deleteObject(const QString& className, const QString& objectId)
{
    std::optional<Error> error;
    SqliteConnection* db = connection(error);
    if (!db)
        return error;
    const QString what = QStringLiteral("Unable to delete an object");
    if (!db->execute("BEGIN IMMEDIATE"))
        return storeError(what, *db);
    bool ok = true;
    {
        SqliteStatement select = db->statement("SELECT seq FROM objects WHERE id = ? AND class_name = ?");
        select.bind(objectId).bind(className);
        if (select.next()) {
            // The scalar rows follow the object's row.
            const qint64 seq = select.integer(0);
            SqliteStatement members = db->statement("DELETE FROM members WHERE seq = ?");
            SqliteStatement remove = db->statement("DELETE FROM objects WHERE seq = ?");
            ok = members.bind(seq).run() && remove.bind(seq).run();
        }
        ok = ok && !select.failed();
    }
    if (!ok || !db->execute("COMMIT")) {
        const Error failure = storeError(what, *db);
        rollback(*db);
        return failure;
    }
    return std::nullopt;
}

std::optional<StoredObject> Store::fetchObject(const QString& className, const QString& objectId,
                                               std::optional<Error>& error)
{
    if ((error = NameCheck::check(className, Error::Code::InvalidClassName)))
        return std::nullopt;
    SqliteConnection* db = connection(error);
    if (!db)
        return std::nullopt;
    SqliteStatement select =
        db->statement("SELECT document, revision, checksum FROM objects WHERE id = ? AND class_name = ?");
    select.bind(objectId).bind(className);
    if (select.next()) {
        if (auto values = valuesOf(*db, className, objectId, select.blobInPlace(0), select.integer(2)))
            return StoredObject{className, objectId, std::move(*values), select.integer(1)};
        error = damaged(className, objectId);
        select.run();
        IndexCheck::askFor(*db);
        return std::nullopt;
    }
    if (select.failed())
        error = storeError(QStringLiteral("Unable to read an object"), *db);
    else
        error = Error(Error::Code::ObjectNotFound,
                      QStringLiteral("No object of class %1 has the identifier %2.").arg(className, objectId));
    return std::nullopt;
}

bool Store::findObjects(const QString& className, const QList<Query::Constraint>& constraints,
                        const std::optional<QString>& orderKey, const FoundObjects& found, std::optional<Error>& error)
{
    if ((error = NameCheck::check(className, Error::Code::InvalidClassName)))
        return false;
    for (const Query::Constraint& constraint : constraints) {
        if ((error = NameCheck::check(constraint.key, Error::Code::InvalidKeyName)))
            return false;
    }
    if (orderKey && (error = NameCheck::check(*orderKey, Error::Code::InvalidKeyName)))
        return false;

    QList<Condition> all;
    // Every constraint is checked again on the documents read. Those the index rows answer whole only fail
    // there when the rows are damaged; the others are answered there.
    QList<const Query::Constraint*> checkedAfter;
    QList<const Query::Constraint*> checkedAgain;
    for (const Query::Constraint& constraint : constraints) {
        const auto more = conditions(className, constraint);
        if (!more) {
            error = Error(Error::Code::InvalidKeyName,
                          QStringLiteral("A constraint on %1 has a value of the wrong kind.").arg(constraint.key));
            return false;
        }
        all += *more;
        (isCheckedAfterTheRead(constraint) ? checkedAfter : checkedAgain).append(&constraint);
    }
    // The driving condition: the first that selects few rows, else the first that can use an index at all.
    qsizetype driver = -1;
    for (qsizetype i = 0; i < all.size() && driver < 0; ++i) {
        if (all[i].drives)
            driver = i;
    }
    for (qsizetype i = 0; i < all.size() && driver < 0; ++i) {
        if (!all[i].negated)
            driver = i;
    }

    // The objects' seq are selected and sorted first, and only then are their documents read, so that the sort
    // carries two numbers a row rather than whole documents.
    QByteArray sql = "SELECT o.id, o.document, o.revision, o.checksum FROM (SELECT d.seq AS seq FROM ";
    QList<Bound> bindings;
    if (driver >= 0) {
        QByteArray on = all[driver].sql;
        on.replace("x.", "d.");
        sql += QByteArray(all[driver].table) + " d WHERE " + on;
        bindings += all[driver].bindings;
    } else {
        sql += "objects d WHERE d.class_name = ?";
        bindings.append(Utf8::encode(className));
    }
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (i == driver)
            continue;
        sql += QByteArray(all[i].negated ? " AND NOT EXISTS (SELECT 1 FROM " : " AND EXISTS (SELECT 1 FROM ") +
               all[i].table + " x WHERE x.seq = d.seq AND " + all[i].sql + ")";
        bindings += all[i].bindings;
    }
    if (orderKey) {
        // The engine's order of the values is the order of Query::orderByAscending: an object without a row, and
        // NaN (which the engine keeps as null), first; numbers and dates (as milliseconds) by value; texts by bytes.
        sql += " ORDER BY (SELECT x.value FROM scalars x WHERE x.seq = d.seq AND " + keyIdSql + "), d.seq";
        bindings << Utf8::encode(className) << Utf8::encode(*orderKey);
    } else {
        sql += " ORDER BY d.seq";
    }
    // The limit keeps the engine from merging the sorted selection into the outer query, whose rows then come
    // in its order; CROSS JOIN keeps the selection the outer loop.
    sql += " LIMIT -1) s CROSS JOIN objects o ON o.seq = s.seq WHERE o.class_name = ?";
    bindings.append(Utf8::encode(className));

    SqliteConnection* db = connection(error);
    if (!db)
        return false;
    SqliteStatement select = db->statement(sql);
    for (const Bound& bound : std::as_const(bindings))
        bind(select, bound);
    thread_local TextCache t_texts;
    bool metDamage = false;
    while (select.next()) {
        QString objectId = select.text(0);
        auto values = keyedValuesOf(*db, className, objectId, select.blobInPlace(1), select.integer(3), &t_texts);
        // A damaged object is named and left out; the others are found as usual.
        if (!values) {
            platform::console(damaged(className, objectId).debugText());
            metDamage = true;
            continue;
        }
        const auto holds = [&values](const Query::Constraint* constraint) {
            return ConstraintCheck::holds(*constraint, *values);
        };
        if (!std::all_of(checkedAgain.cbegin(), checkedAgain.cend(), holds)) {
            platform::console(indexDamaged(className, objectId));
            metDamage = true;
            continue;
        }
        if (std::all_of(checkedAfter.cbegin(), checkedAfter.cend(), holds))
            found(FoundObject{std::move(objectId), std::move(*values), select.integer(2)});
    }
    if (select.failed()) {
        error = storeError(QStringLiteral("Unable to find objects"), *db);
        return false;
    }
    if (metDamage)
        IndexCheck::askFor(*db);
    return true;
}

std::optional<Error> Store::insertAccount(const QString& username, const QByteArray& passwordHash, QString& userId)
{
    std::optional<Error> error;
    SqliteConnection* db = connection(error);
    if (!db)
        return error;
    const Error taken(Error::Code::UsernameTaken, QStringLiteral("Account already exists for this username."));
    {
        SqliteStatement select = db->statement("SELECT 1 FROM accounts WHERE username = ?");
        select.bind(username);
        if (select.next())
            return taken;
        if (select.failed())
            return storeError(QStringLiteral("Unable to sign up"), *db);
    }
    const QString id = newObjectId();
    SqliteStatement insert =
        db->statement("INSERT INTO accounts (id, username, password_hash, created_at) VALUES (?, ?, ?, ?)");
    insert.bind(id).bind(username).bindText(passwordHash).bind(QDateTime::currentMSecsSinceEpoch());
    if (!insert.run()) {
        // Another writer took the name between the look-up and the insert.
        if (insert.errorCode() == SQLITE_CONSTRAINT_UNIQUE)
            return taken;
        return storeError(QStringLiteral("Unable to sign up"), *db);
    }
    userId = id;
    return std::nullopt;
}

std::optional<Store::Account> Store::account(const QString& username, std::optional<Error>& error)
{
    SqliteConnection* db = connection(error);
    if (!db)
        return std::nullopt;
    SqliteStatement select = db->statement("SELECT id, password_hash FROM accounts WHERE username = ?");
    select.bind(username);
    if (select.next())
        return Account{select.text(0), select.blob(1)};
    if (select.failed())
        error = storeError(QStringLiteral("Unable to log in"), *db);
    return std::nullopt;
}

std::optional<Error> Store::setSession(const QString& userId)
{
    std::optional<Error> error;
    SqliteConnection* db = connection(error);
    if (!db)
        return error;
    SqliteStatement statement = db->statement("INSERT OR REPLACE INTO session (slot, user_id) VALUES (0, ?)");
    if (statement.bind(userId).run()) {
        setUnwrittenSession(std::nullopt);
        return std::nullopt;
    }
    // A store that can only be read, or whose disk is full, still lets its users sign in, for as long as the
    // process runs.
    if (db->isReadOnly()) {
        setUnwrittenSession(std::optional<QString>(userId));
        return std::nullopt;
    }
    const Error failure = storeError(QStringLiteral("Unable to keep the session"), *db);
    if ((statement.errorCode() & 0xFF) != SQLITE_FULL)
        return failure;
    setUnwrittenSession(std::optional<QString>(userId));
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    if (!config.unkeptSessionTold)
        config.unkeptSessionReason =
            Error(failure.code(), failure.message() +
                                      QStringLiteral(". The disk of %1 is full: you stay signed in only until the "
                                                     "application ends.")
                                          .arg(config.databasePath));
    return std::nullopt;
}

std::optional<Error> Store::takeUnkeptSessionReason()
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    std::optional<Error> reason = std::exchange(config.unkeptSessionReason, std::nullopt);
    if (reason)
        config.unkeptSessionTold = true;
    return reason;
}

QStringList Store::takeRepairs()
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    return std::exchange(config.repairs, QStringList());
}

void Store::clearSession()
{
    // Whatever the file takes, nobody is signed in any more in this process.
    const std::optional<QString> nobody;
    std::optional<Error> error;
    SqliteConnection* db = connection(error);
    if (db && db->statement("DELETE FROM session").run())
        setUnwrittenSession(std::nullopt);
    else
        setUnwrittenSession(nobody);
}

std::optional<QString> Store::sessionUsername()
{
    std::optional<Error> error;
    SqliteConnection* db = connection(error);
    if (!db)
        return std::nullopt;
    const std::optional<std::optional<QString>> unwritten = unwrittenSession();
    if (unwritten && !*unwritten)
        return std::nullopt;
    SqliteStatement select = unwritten
        ? db->statement("SELECT username FROM accounts WHERE id = ?")
        : db->statement("SELECT a.username FROM session s JOIN accounts a ON a.id = s.user_id");
    if (unwritten)
        select.bind(**unwritten);
    if (select.next())
        return select.text(0);
    return std::nullopt;
}

}  // namespace backend
