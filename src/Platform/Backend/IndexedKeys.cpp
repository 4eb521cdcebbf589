#include "Platform/Backend/IndexedKeys.h"

#include "Platform/Backend/Document.h"
#include "Platform/Backend/IndexCheck.h"
#include "Platform/Backend/SqliteConnection.h"
#include "Platform/Backend/StoreRows.h"
#include "Platform/Console.h"

#include <QHash>
#include <QMap>
#include <QMutex>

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
bool writeRows(SqliteConnection& connection, const QString& className, const QSet<qint64>& keys,
               const std::function<void()>& each)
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
        if (each)
            each();
    }
    return !objects.failed();
}

// Marks the keys of the class that have no rows and writes their rows, in the open transaction.
bool addRows(SqliteConnection& connection, const QString& className, const QStringList& keys,
             const std::function<void()>& each = {})
{
    QSet<qint64> added;
    for (const QString& key : keys) {
        // Another connection may have made them meanwhile.
        const auto id = StoreRows::keyId(connection, className, key);
        const auto indexed = id ? StoreRows::isIndexed(connection, *id) : std::nullopt;
        if (!indexed || (!*indexed && !mark(connection, *id)))
            return false;
        if (!*indexed)
            added.insert(*id);
    }
    return added.isEmpty() || writeRows(connection, className, added, each);
}

struct Named {
    QMutex mutex;
    QMap<QString, QStringList> keys;
};

Named& named()
{
    static Named instance;
    return instance;
}

}  // namespace

void IndexedKeys::name(const QString& className, const QStringList& keys)
{
    Named& all = named();
    QMutexLocker lock(&all.mutex);
    if (keys.isEmpty())
        all.keys.remove(className);
    else
        all.keys.insert(className, keys);
}

bool IndexedKeys::makeNamed(SqliteConnection& connection, const Store::MoveProgress& progress)
{
    QMap<QString, QStringList> keys;
    {
        Named& all = named();
        QMutexLocker lock(&all.mutex);
        keys = all.keys;
    }
    qint64 total = 0;
    if (progress && !keys.isEmpty()) {
        SqliteStatement count = connection.statement("SELECT count(*) FROM objects");
        if (!count.next())
            return false;
        total = count.integer(0);
    }
    qint64 done = 0;
    const auto each = [&] {
        if (progress)
            progress(++done, total);
    };
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        if (!addRows(connection, it.key(), it.value(), each))
            return false;
    }
    return true;
}

bool IndexedKeys::anyNamed()
{
    Named& all = named();
    QMutexLocker lock(&all.mutex);
    return !all.keys.isEmpty();
}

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
    if (!addRows(connection, className, missing) || !connection.execute("COMMIT")) {
        const Error failure = StoreRows::storeError(what, connection);
        StoreRows::rollback(connection);
        return failure;
    }
    return std::nullopt;
}

}  // namespace backend
