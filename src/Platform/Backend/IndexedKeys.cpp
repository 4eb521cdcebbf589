#include "Platform/Backend/IndexedKeys.h"

#include "Platform/Backend/Document.h"
#include "Platform/Backend/IndexCheck.h"
#include "Platform/Backend/SqliteConnection.h"
#include "Platform/Backend/StoreRows.h"
#include "Platform/Console.h"

#include <QHash>

namespace backend {

namespace {

// Marks the key as having rows, in place of any left from before a mark that was lost.
bool mark(SqliteConnection& connection, qint64 key)
{
    SqliteStatement scalars = connection.statement("DELETE FROM scalars WHERE key_id = ?");
    SqliteStatement members = connection.statement("DELETE FROM members WHERE key_id = ?");
    SqliteStatement insert = connection.statement("INSERT INTO indexed_keys (key_id) VALUES (?)");
    return scalars.bind(key).run() && members.bind(key).run() && insert.bind(key).run();
}

// The rows of the keys for every object of the class; a damaged object has none, as after a rebuild.
bool writeRows(SqliteConnection& connection, const QString& className, const QSet<qint64>& keys)
{
    SqliteStatement objects =
        connection.statement("SELECT seq, id, document, checksum FROM objects WHERE class_name = ?");
    objects.bind(className);
    while (objects.next()) {
        const QByteArray document = objects.blobInPlace(2);
        const auto entries = Document::checksum(className, objects.text(1), document) == objects.integer(3)
                                 ? Document::decode(document) : std::nullopt;
        // Named as a find names it, and the index made again at the next start.
        if (!entries) {
            platform::console(StoreRows::damaged(className, objects.text(1)).debugText());
            IndexCheck::askFor(connection);
            continue;
        }
        // A key named twice: the last one holds, as it does for a read.
        QHash<qint64, Value> values;
        for (const auto& [key, value] : *entries) {
            if (keys.contains(key))
                values.insert(key, value);
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (!StoreRows::insertIndexRows(connection, objects.integer(0), it.key(), it.value()))
                return false;
        }
    }
    return !objects.failed();
}

}  // namespace

std::optional<Error> IndexedKeys::ensure(SqliteConnection& connection, const QString& className,
                                         const QStringList& keys)
{
    const QString what = QStringLiteral("Unable to index the objects of class ") + className;
    QStringList missing;
    for (const QString& key : keys) {
        const auto indexed = StoreRows::isIndexed(connection, className, key);
        if (!indexed)
            return StoreRows::storeError(what, connection);
        if (!*indexed && !missing.contains(key))
            missing.append(key);
    }
    if (missing.isEmpty())
        return std::nullopt;
    if (!connection.execute("BEGIN IMMEDIATE"))
        return StoreRows::storeError(what, connection);
    bool ok = true;
    QSet<qint64> added;
    for (const QString& key : std::as_const(missing)) {
        // Another connection may have made them meanwhile.
        const auto id = StoreRows::keyId(connection, className, key);
        const auto indexed = id ? StoreRows::isIndexed(connection, *id) : std::nullopt;
        ok = indexed && (*indexed || mark(connection, *id));
        if (!ok)
            break;
        if (!*indexed)
            added.insert(*id);
    }
    ok = ok && (added.isEmpty() || writeRows(connection, className, added)) && connection.execute("COMMIT");
    if (!ok) {
        const Error failure = StoreRows::storeError(what, connection);
        StoreRows::rollback(connection);
        return failure;
    }
    return std::nullopt;
}

}  // namespace backend
