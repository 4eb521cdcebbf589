#pragma once

#include "Platform/Backend/SqliteStatement.h"
#include "Platform/Backend/Value.h"

#include <optional>

namespace backend {

// Reads a value as the store's earlier layout kept it: one row per field, a kind number and a column value,
// lists as JSON arrays of kind-tagged texts. Only the move to the current layout reads it.
class LegacyField {
public:
    LegacyField() = delete;

    // The field's value in the columns kindColumn and valueColumn of the row; nothing for a field that does not
    // hold what its kind says, which the earlier layout read as missing too.
    static std::optional<Value> read(const SqliteStatement& row, int kindColumn, int valueColumn);
};

}  // namespace backend
