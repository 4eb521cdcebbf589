#pragma once

#include "Platform/Backend/KeyedValues.h"
#include "Platform/Backend/Query.h"

namespace backend {

// Whether an object's values satisfy a constraint of a find, read from its document: the answer the index rows
// give when they are whole, so that a find checks them against what it read.
class ConstraintCheck {
public:
    ConstraintCheck() = delete;

    static bool holds(const Query::Constraint& constraint, const KeyedValues& values);
};

}  // namespace backend
