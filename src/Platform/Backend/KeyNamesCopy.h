#pragma once

#include "Platform/Backend/Error.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace backend {

class SqliteConnection;

// The store's key names, kept a second time in meta with a checksum, so that a changed key name reads as damage
// and is restored, never read as another key.
class KeyNamesCopy {
public:
    KeyNamesCopy() = delete;

    // Writes the copy of the key names as the table holds them now, in the caller's transaction.
    static bool write(SqliteConnection& connection);
    // Checks the key names and their index against the copy at open, restoring whichever is damaged; what was
    // restored goes to repairs. The error when the names are damaged and cannot be restored.
    static std::optional<Error> check(SqliteConnection& connection, const QString& path, QStringList& repairs);
};

}  // namespace backend
