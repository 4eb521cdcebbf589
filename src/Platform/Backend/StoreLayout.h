#pragma once

#include "Platform/Backend/Error.h"
#include "Platform/Backend/Store.h"

#include <QString>

#include <optional>

namespace backend {

class SqliteConnection;

// The layouts of the store's file, and the moves of an empty or earlier store to the current one.
class StoreLayout {
public:
    StoreLayout() = delete;

    // The layouts by number: 1 kept a row per field (tables objects and fields, no layout in meta); from 2 on the
    // number is in meta. 2 had no revision column, 3 no checksums; 4 kept index rows of every key, and its list
    // elements a second time, by object.
    enum : int { UnknownLayout = -1, EmptyStore = 0, FieldRowsLayout = 1, CurrentLayout = 5 };

    // The layout's number, or nothing when it cannot be read.
    static std::optional<int> layoutOf(SqliteConnection& connection);
    // Brings an empty or earlier store to the current layout in one transaction; a failure leaves it as it was. A
    // move asks for the pages the old layout held to be given back.
    static std::optional<Error> upgrade(SqliteConnection& connection, const QString& keyHash, const QString& path,
                                        const Store::MoveProgress& progress, bool isMove);
    // Gives back the pages a move left free, when a move asked for that and it has not been done: a kill during
    // the VACUUM leaves it asked for.
    static void vacuumIfPending(SqliteConnection& connection);
    static Error beingUpdated(const QString& path);
};

}  // namespace backend
