#pragma once

#include "Platform/Backend/Error.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace backend {

class SqliteConnection;

// The keys that have index rows. Saves write rows only for the keys a find has constrained or ordered by, so that
// texts no find looks at are kept once, in their documents; the first find on a key makes its rows.
class IndexedKeys {
public:
    IndexedKeys() = delete;

    // Makes the rows of every key of the class among keys that has none yet, from the documents, in one
    // transaction; the error when the store cannot take them.
    static std::optional<Error> ensure(SqliteConnection& connection, const QString& className,
                                       const QStringList& keys);
};

}  // namespace backend
