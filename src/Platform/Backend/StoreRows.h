#pragma once

#include "Platform/Backend/Error.h"
#include "Platform/Backend/KeyedValues.h"
#include "Platform/Backend/Value.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace backend {

class SqliteConnection;
class SqliteStatement;
class TextCache;

// How objects and their index rows are kept in the store's tables: the kinds and values of index rows, the
// numbers of keys (cached per thread), and documents read and written through them.
class StoreRows {
public:
    StoreRows() = delete;

    enum Kind { NullKind = 0, TextKind = 1, IntegerKind = 2, DoubleKind = 3, DateKind = 4, ListKind = 5 };

    struct Blob {
        QByteArray bytes;
    };
    // A value bound to a statement: null, text (UTF-8), whole number, floating number or blob.
    using Bound = std::variant<std::monostate, QByteArray, qint64, double, Blob>;
    static void bind(SqliteStatement& statement, const Bound& bound);

    struct Stored {
        int kind;
        Bound value;
    };
    // How a value is kept in an index row. A top-level list keeps no value there; a list element keeps its
    // document form, a null element an empty blob (member values are never NULL).
    static Stored stored(const Value& value, bool element);

    static Error storeError(const QString& what, const SqliteConnection& connection);
    // Rolls back the open transaction and forgets the key numbers it may have made.
    static void rollback(SqliteConnection& connection);
    // Forgets this thread's key numbers: with its connection, and after the key names were checked.
    static void forgetKeys();

    // The number of the class's key, made when the key is new.
    static std::optional<qint64> keyId(SqliteConnection& connection, const QString& className, const QString& key);
    // Whether the key has index rows: only the keys a find has constrained or ordered by have them (IndexedKeys
    // makes them). Nothing when the store cannot tell.
    static std::optional<bool> isIndexed(SqliteConnection& connection, qint64 key);
    static std::optional<bool> isIndexed(SqliteConnection& connection, const QString& className, const QString& key);

    static Error damaged(const QString& className, const QString& objectId);
    static QString indexDamaged(const QString& className, const QString& objectId);

    // The values of a stored object; nothing when its document is damaged or does not match its checksum. An
    // entry whose key has no name reads as missing.
    static std::optional<KeyedValues> keyedValuesOf(SqliteConnection& connection, const QString& className,
                                                    const QString& objectId, const QByteArray& document,
                                                    qint64 checksum, TextCache* texts = nullptr);
    static std::optional<QMap<QString, Value>> valuesOf(SqliteConnection& connection, const QString& className,
                                                        const QString& objectId, const QByteArray& document,
                                                        qint64 checksum);
    static std::optional<QByteArray> documentOf(SqliteConnection& connection, const QString& className,
                                                const QMap<QString, Value>& values);
    // The index rows of the values written, of the keys that have index rows, in place of those the object had
    // for them. before: the values it had, as read; whole: whether that was every entry of its document (an entry
    // that reads as missing may still have rows, which are then looked for among all rows).
    static bool writeAllIndexRows(SqliteConnection& connection, qint64 seq, const QString& className,
                                  const QMap<QString, Value>& written, const QMap<QString, Value>& before = {},
                                  bool whole = true);
    // The list element rows of an object about to be deleted; its other rows go with its row.
    static bool removeMemberRows(SqliteConnection& connection, qint64 seq, const QString& className,
                                 const QMap<QString, Value>& before, bool whole);
    // The index rows of one key of an object that has none for it.
    static bool insertIndexRows(SqliteConnection& connection, qint64 seq, qint64 key, const Value& value);

private:
    // Null when the number has no name; else valid until another name is read.
    static const QString* keyName(SqliteConnection& connection, qint64 id);
    static bool removeIndexRows(SqliteConnection& connection, qint64 seq, qint64 key, const Value& before, bool whole);
};

}  // namespace backend
