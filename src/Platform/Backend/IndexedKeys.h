#pragma once

#include "Platform/Backend/Error.h"
#include "Platform/Backend/Store.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace backend {

class SqliteConnection;

// The keys that have index rows. Saves write rows only for the keys a find has constrained or ordered by, so that
// texts no find looks at are kept once, in their documents. The keys the application names before the store opens
// have rows from the making or the move of the store on; the first find on any other key makes its rows.
class IndexedKeys {
public:
    IndexedKeys() = delete;

    // In place of the keys named for the class before; for every store opened from then on.
    static void name(const QString& className, const QStringList& keys);
    // Makes the rows of every named key that has none, in the transaction the caller holds open, telling each
    // object read out of all objects of the store. False when the store cannot take them.
    static bool makeNamed(SqliteConnection& connection, const Store::MoveProgress& progress);
    // Whether makeNamed has anything to do in a store with no rows yet.
    static bool anyNamed();

    // Makes the rows of every key of the class among keys that has none yet, from the documents, in one
    // transaction; the error when the store cannot take them.
    static std::optional<Error> ensure(SqliteConnection& connection, const QString& className,
                                       const QStringList& keys);
};

}  // namespace backend
