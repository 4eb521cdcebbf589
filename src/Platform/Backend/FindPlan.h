#pragma once

#include "Platform/Backend/Error.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/StoreRows.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace backend {

// The one statement of a find, planned from its constraints and order; the constraints are those of the find,
// which must outlive the plan. The first of its equal-to (to anything but null or a list) and contains-all
// elements, in the order given, else its first greater-or-equal, walks its index; with none, the objects of the
// class are walked. Every other constraint is a probe by the object's seq; the seq found are sorted, and only then
// are the documents read.
struct FindPlan {
    QByteArray sql;
    QList<StoreRows::Bound> bindings;
    // Every constraint is checked again on the documents read. Those the index rows answer whole only fail
    // there when the rows are damaged (checkedAgain); the others are answered there (checkedAfter).
    QList<const Query::Constraint*> checkedAfter;
    QList<const Query::Constraint*> checkedAgain;
    // The order key, where the statement gives the objects in creation order and they are sorted after the read.
    std::optional<QString> sortedAfter;

    // Nothing and the error for a constraint whose value is of the wrong kind.
    static std::optional<FindPlan> make(const QString& className, const QList<Query::Constraint>& constraints,
                                        const std::optional<QString>& orderKey, std::optional<Error>& error);
    // A plan that uses no index rows: every object of the class is read and checked, for a store that cannot
    // take the rows of a key no find used before (it can only be read, or its disk is full).
    static FindPlan readingEveryObject(const QString& className, const QList<Query::Constraint>& constraints,
                                       const std::optional<QString>& orderKey);
    // Whether an order value (null where the object holds none) comes before another, in the order the index
    // rows give.
    static bool isBefore(const Value* value, const Value* other);
};

}  // namespace backend
