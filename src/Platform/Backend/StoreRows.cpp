/*
 * Turns stored values into index-row kinds and values, maps each key name of a class to the number
 * documents keep, and reads and writes object documents and their index rows. Key numbers, names
 * and which keys have index rows are cached per thread in t_keys. Anything that rolls back a
 * transaction must go through rollback() or forgetKeys(), since a number made inside it may no
 * longer exist. Index writes first remove the rows an object had for a key, found from the values
 * it had before, then insert rows for the new value.
 */
#include "Platform/Backend/StoreRows.h"

#include "Platform/Backend/Document.h"
#include "Platform/Backend/KeyNamesCopy.h"
#include "Platform/Backend/SqliteConnection.h"
#include "Platform/Backend/Utf8.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>

namespace backend {

namespace {

// The key numbers this thread has seen; they never change once committed. Emptied with the connection and
// after every rolled-back transaction, which may have made numbers that then do not exist.
struct KeyCache {
    QHash<QString, qint64> ids;  // "class/key"
    QHash<qint64, QString> names;
    // Whether two numbers have one name (keys of two classes): a document's entries are then told apart by name.
    bool sharedName = false;
    // The keys found to have index rows: a key that has them keeps them.
    QSet<qint64> indexed;
    QSet<QString> indexedNames;  // "class/key"
};

// thread_local, so each thread keeps and reads its own copy without any lock.
thread_local KeyCache t_keys;

// Records a number's name and sets sharedName once any other number already holds the same text;
// the flag then stays set until the cache is emptied.
void rememberName(qint64 id, const QString& name)
{
    // The scan stops as soon as sharedName is true, so after the first shared name this only
    // inserts. Example: with 3 named "phone" for one class, remembering 7 as "phone" for another
    // class sets the flag.
    for (auto it = t_keys.names.cbegin(); it != t_keys.names.cend() && !t_keys.sharedName; ++it)
        t_keys.sharedName = it.key() != id && *it == name;
    t_keys.names.insert(id, name);
}

}  // namespace

void StoreRows::bind(SqliteStatement& statement, const Bound& bound)
{
    // The variant's held alternative picks the bind; std::monostate falls to the last branch and
    // binds NULL.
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

StoreRows::Stored StoreRows::stored(const Value& value, bool element)
{
    // Text becomes its UTF-8 bytes and a date its milliseconds since the epoch, so both are kept
    // as plain SQLite text and integers. With element true, a list becomes one blob of its
    // document encoding, so a nested list inside a list is a single member row.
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
    // Null lands here: as an element it gets an empty blob, so a member value is never NULL; at
    // top level it binds NULL.
    return element ? Stored{NullKind, Blob{}} : Stored{NullKind, std::monostate()};
}

Error StoreRows::storeError(const QString& what, const SqliteConnection& connection)
{
    return Error(Error::Code::StoreUnavailable, what + ": " + connection.lastError());
}

void StoreRows::rollback(SqliteConnection& connection)
{
    connection.execute("ROLLBACK");
    // Emptied after the rollback because keyId may have cached numbers inserted by the rolled-back
    // transaction, which then no longer exist in key_names.
    t_keys = KeyCache();
}

void StoreRows::forgetKeys()
{
    t_keys = KeyCache();
}

std::optional<qint64> StoreRows::keyId(SqliteConnection& connection, const QString& className, const QString& key)
{
    // Looks in the cache, then in key_names, and only then inserts a new row. A number is cached
    // only once it has been read, or once its insert and KeyNamesCopy::write have both succeeded;
    // any failure caches nothing.
    const QString cacheKey = className + '/' + key;
    if (const auto it = t_keys.ids.constFind(cacheKey); it != t_keys.ids.cend())
        return *it;
    const auto remember = [&](qint64 id) {
        t_keys.ids.insert(cacheKey, id);
        rememberName(id, key);
        return id;
    };
    {
        SqliteStatement select =
            connection.statement("SELECT id FROM key_names WHERE class_name = ? AND name = ?");
        select.bind(className).bind(key);
        if (select.next())
            return remember(select.integer(0));
        // A failed select returns nothing rather than going on to an insert.
        if (select.failed())
            return std::nullopt;
    }
    SqliteStatement insert =
        connection.statement("INSERT INTO key_names (class_name, name) VALUES (?, ?) RETURNING id");
    insert.bind(className).bind(key);
    // RETURNING yields the new id as a row; no row means the insert failed.
    if (!insert.next())
        return std::nullopt;
    const qint64 id = insert.integer(0);
    // run() finishes the statement after its row was read. The id counts only when that and the
    // rewrite of the key-name copy both succeed.
    return insert.run() && KeyNamesCopy::write(connection) ? std::optional<qint64>(remember(id)) : std::nullopt;
}

const QString* StoreRows::keyName(SqliteConnection& connection, qint64 id)
{
    // Served from the cache when present; otherwise the name is read from key_names. The pointer
    // is into t_keys.names, so callers copy it before the next lookup.
    if (const auto it = t_keys.names.constFind(id); it != t_keys.names.cend())
        return &*it;
    SqliteStatement select = connection.statement("SELECT name FROM key_names WHERE id = ?");
    if (!select.bind(id).next())
        return nullptr;
    rememberName(id, select.text(0));
    // Found again after rememberName inserted it, since that insert may have moved the hash's
    // storage.
    return &*t_keys.names.constFind(id);
}

Error StoreRows::damaged(const QString& className, const QString& objectId)
{
    return Error(Error::Code::InvalidValue,
                 QStringLiteral("The stored object %1 of class %2 is damaged.").arg(objectId, className));
}

QString StoreRows::indexDamaged(const QString& className, const QString& objectId)
{
    return QStringLiteral("The index rows of the stored object %1 of class %2 are damaged; it is left out of the find.")
        .arg(objectId, className);
}

std::optional<KeyedValues> StoreRows::keyedValuesOf(SqliteConnection& connection, const QString& className,
                                                    const QString& objectId, const QByteArray& document,
                                                    qint64 checksum, TextCache* texts)
{
    // The checksum is taken over class, object id and bytes, so a document that does not belong to
    // this object fails here before any decoding.
    if (Document::checksum(className, objectId, document) != checksum)
        return std::nullopt;
    KeyedValues values;
    values.reserve(Document::entryCount(document));
    // Numbers already appended; up to 16 fit without a heap allocation.
    QVarLengthArray<qint64, 16> seen;
    // decode returns false when the document cannot be read in full; the whole result is then
    // dropped, even if some entries were decoded.
    const bool whole = Document::decode(document, [&](qint64 id, Value&& value) {
        const QString* name = keyName(connection, id);
        // A number with no row in key_names is skipped, so its entry reads as missing rather than
        // failing the read.
        if (!name)
            return;
        // A document from another writer may name a key twice: the last one holds, as it always has. The
        // entries are told apart by number, without comparing names, unless two numbers share a name.
        if (t_keys.sharedName || std::find(seen.cbegin(), seen.cend(), id) != seen.cend()) {
            // Example: entries 3, 5, 3 append 3 and 5, and the second 3 goes through insert, whose
            // value then holds. Once two numbers share a name, every entry goes through insert, so
            // two keys with one name become one entry.
            values.insert(*name, std::move(value));
        } else {
            // A first sighting is appended with no check against earlier entries, as no earlier
            // number can share its name here.
            seen.append(id);
            values.append(*name, std::move(value));
        }
    }, texts);
    return whole ? std::optional<KeyedValues>(std::move(values)) : std::nullopt;
}

std::optional<QMap<QString, Value>> StoreRows::valuesOf(SqliteConnection& connection, const QString& className,
                                                        const QString& objectId, const QByteArray& document,
                                                        qint64 checksum)
{
    // The same read, turned into a map keyed by name; any failure passes through as nothing.
    if (const auto values = keyedValuesOf(connection, className, objectId, document, checksum))
        return values->toMap();
    return std::nullopt;
}

std::optional<QByteArray> StoreRows::documentOf(SqliteConnection& connection, const QString& className,
                                                const QMap<QString, Value>& values)
{
    // Each key gets its number, made when new, so writing a document may add rows to key_names;
    // one failed number fails the whole document. Entries follow QMap's sorted key order.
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

std::optional<bool> StoreRows::isIndexed(SqliteConnection& connection, qint64 key)
{
    // Only a positive answer is cached, as a key with index rows keeps them while one without may
    // gain them later. A failed query gives nothing, not false.
    if (t_keys.indexed.contains(key))
        return true;
    SqliteStatement select = connection.statement("SELECT 1 FROM indexed_keys WHERE key_id = ?");
    if (select.bind(key).next()) {
        t_keys.indexed.insert(key);
        return true;
    }
    return select.failed() ? std::nullopt : std::optional<bool>(false);
}

std::optional<bool> StoreRows::isIndexed(SqliteConnection& connection, const QString& className, const QString& key)
{
    // Found by class and name through a join; a hit caches both the number and the name, so either
    // overload then answers from memory.
    const QString cacheKey = className + '/' + key;
    if (t_keys.indexedNames.contains(cacheKey))
        return true;
    SqliteStatement select = connection.statement(
        "SELECT k.id FROM key_names k JOIN indexed_keys i ON i.key_id = k.id WHERE k.class_name = ? AND k.name = ?");
    if (select.bind(className).bind(key).next()) {
        t_keys.indexed.insert(select.integer(0));
        t_keys.indexedNames.insert(cacheKey);
        return true;
    }
    return select.failed() ? std::nullopt : std::optional<bool>(false);
}

// The rows of one key of the object, found by the value they were written from; where that may not be all the
// document held, its element rows are looked for among all rows of the key.
bool StoreRows::removeIndexRows(SqliteConnection& connection, qint64 seq, qint64 key, const Value& before, bool whole)
{
    // The key's scalar row goes in every case, whatever the earlier value was.
    SqliteStatement scalars = connection.statement("DELETE FROM scalars WHERE seq = ? AND key_id = ?");
    if (!scalars.bind(seq).bind(key).run())
        return false;
    // Without the whole earlier document the earlier list is unknown, so every member row of this
    // object and key is removed.
    if (!whole) {
        SqliteStatement members = connection.statement("DELETE FROM members WHERE seq = ? AND key_id = ?");
        return members.bind(seq).bind(key).run();
    }
    // With the whole document, a non-list value had at most a scalar row, already removed above.
    if (before.kind() != Value::Kind::List)
        return true;
    const QList<Value> list = *before.toList();
    // Each earlier element is removed by its exact kind and stored value, as insertIndexRows wrote
    // it; a repeated element simply matches nothing the second time.
    for (const Value& element : list) {
        const Stored member = stored(element, true);
        SqliteStatement remove =
            connection.statement("DELETE FROM members WHERE key_id = ? AND kind = ? AND value = ? AND seq = ?");
        remove.bind(key).bind(qint64(member.kind));
        StoreRows::bind(remove, member.value);
        if (!remove.bind(seq).run())
            return false;
    }
    return true;
}

bool StoreRows::insertIndexRows(SqliteConnection& connection, qint64 seq, qint64 key, const Value& value)
{
    // A null value has no index rows, so a key set to null only loses the ones removed before.
    if (value.isNull())
        return true;
    // Any other non-list value makes exactly one scalar row.
    if (value.kind() != Value::Kind::List) {
        const Stored top = stored(value, false);
        SqliteStatement scalar =
            connection.statement("INSERT INTO scalars (seq, key_id, kind, value) VALUES (?, ?, ?, ?)");
        scalar.bind(seq).bind(key).bind(qint64(top.kind));
        StoreRows::bind(scalar, top.value);
        return scalar.run();
    }
    const QList<Value> list = *value.toList();
    // A list makes one member row per element and an empty list none. INSERT OR IGNORE skips an
    // element that meets an existing row, such as the second "a" of ["a", "a"], instead of failing
    // the write.
    for (const Value& element : list) {
        const Stored member = stored(element, true);
        SqliteStatement insert =
            connection.statement("INSERT OR IGNORE INTO members (key_id, kind, value, seq) VALUES (?, ?, ?, ?)");
        insert.bind(key).bind(qint64(member.kind));
        StoreRows::bind(insert, member.value);
        if (!insert.bind(seq).run())
            return false;
    }
    return true;
}

bool StoreRows::writeAllIndexRows(SqliteConnection& connection, qint64 seq, const QString& className,
                                  const QMap<QString, Value>& written, const QMap<QString, Value>& before, bool whole)
{
    // Each written key gets its number, possibly newly made; only keys with index rows have theirs
    // replaced. A key absent from before is passed a default Value. Any failed step returns false
    // at once.
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const auto key = keyId(connection, className, it.key());
        const auto indexed = key ? isIndexed(connection, *key) : std::nullopt;
        if (!indexed)
            return false;
        // Old rows go before new ones: removing after inserting would delete the new scalar row
        // too, since both match the same seq and key.
        if (*indexed && (!removeIndexRows(connection, seq, *key, before.value(it.key()), whole) ||
                         !insertIndexRows(connection, seq, *key, it.value())))
            return false;
    }
    return true;
}

bool StoreRows::removeMemberRows(SqliteConnection& connection, qint64 seq, const QString& className,
                                 const QMap<QString, Value>& before, bool whole)
{
    // Without the whole earlier document, every member row of the object goes, whatever its key.
    if (!whole) {
        SqliteStatement members = connection.statement("DELETE FROM members WHERE seq = ?");
        return members.bind(seq).run();
    }
    // With it, only list entries of indexed keys are visited, as only those can have member rows.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.value().kind() != Value::Kind::List)
            continue;
        const auto key = keyId(connection, className, it.key());
        const auto indexed = key ? isIndexed(connection, *key) : std::nullopt;
        // A key whose number or index state cannot be read fails the delete instead of leaving its
        // member rows behind.
        if (!indexed || (*indexed && !removeIndexRows(connection, seq, *key, it.value(), true)))
            return false;
    }
    return true;
}

}  // namespace backend
