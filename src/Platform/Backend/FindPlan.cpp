#include "Platform/Backend/FindPlan.h"

#include "Platform/Backend/Utf8.h"

#include <cmath>

namespace backend {

namespace {

// One condition of a find on a row of scalars or members called "x"; negated: no such row may exist.
struct Condition {
    const char* table;
    QByteArray sql;
    QList<StoreRows::Bound> bindings;
    bool negated = false;
    bool drives = false;  // whether its index selects few rows (an element, an equal value)
};

const QByteArray keyIdSql = "x.key_id = (SELECT id FROM key_names WHERE class_name = ? AND name = ?)";

Condition keyCondition(const char* table, const QString& className, const QString& key)
{
    return Condition{table, keyIdSql, {Utf8::encode(className), Utf8::encode(key)}};
}

// The conditions of one constraint (one per element of a contains-all), or nothing for a value of the wrong kind.
std::optional<QList<Condition>> conditions(const QString& className, const Query::Constraint& constraint)
{
    switch (constraint.kind) {
    case Query::Constraint::Kind::EqualTo: {
        Condition condition = keyCondition("scalars", className, constraint.key);
        const StoreRows::Stored value = StoreRows::stored(constraint.value, false);
        switch (value.kind) {
        case StoreRows::NullKind:
            // No text, number or date there; that it holds no list either is checked after the read.
            condition.negated = true;
            break;
        case StoreRows::ListKind:
            // A list is compared whole after the read.
            return QList<Condition>();
        case StoreRows::IntegerKind:
        case StoreRows::DoubleKind:
            condition.sql += " AND x.kind IN (2, 3) AND x.value = ?";
            condition.bindings.append(value.value);
            condition.drives = true;
            break;
        default:
            condition.sql += " AND x.kind = ? AND x.value = ?";
            condition.bindings << qint64(value.kind) << value.value;
            condition.drives = true;
            break;
        }
        return QList<Condition>{condition};
    }
    case Query::Constraint::Kind::GreaterThanOrEqualTo: {
        const auto msecs = constraint.value.msecsSinceEpoch();
        if (!msecs)
            return std::nullopt;
        Condition condition = keyCondition("scalars", className, constraint.key);
        condition.sql += " AND x.kind = 4 AND x.value >= ?";
        condition.bindings.append(*msecs);
        return QList<Condition>{condition};
    }
    case Query::Constraint::Kind::ContainsAll: {
        const auto list = constraint.value.toList();
        if (!list)
            return std::nullopt;
        // Contains-all of nothing (any list there) is checked after the read.
        QList<Condition> result;
        for (const Value& element : *list) {
            Condition condition = keyCondition("members", className, constraint.key);
            const StoreRows::Stored value = StoreRows::stored(element, true);
            condition.sql += " AND x.kind = ? AND x.value = ?";
            condition.bindings << qint64(value.kind) << value.value;
            condition.drives = true;
            result.append(condition);
        }
        return result;
    }
    }
    return std::nullopt;
}

// Whether the constraint is checked again on the document read, where no index row answers it whole.
bool isCheckedAfterTheRead(const Query::Constraint& constraint)
{
    switch (constraint.kind) {
    case Query::Constraint::Kind::EqualTo:
        return constraint.value.kind() == Value::Kind::Null || constraint.value.kind() == Value::Kind::List;
    case Query::Constraint::Kind::ContainsAll:
        return constraint.value.toList().value_or(QList<Value>()).isEmpty();
    case Query::Constraint::Kind::GreaterThanOrEqualTo:
        break;
    }
    return false;
}

// The place of an order value in the order: none first (nothing, a list, NaN), then numbers and dates by value,
// then texts by their bytes.
int rank(const StoreRows::Stored& stored)
{
    if (const auto* number = std::get_if<double>(&stored.value); number && std::isnan(*number))
        return 0;
    if (std::holds_alternative<std::monostate>(stored.value))
        return 0;
    return std::holds_alternative<QByteArray>(stored.value) ? 2 : 1;
}

long double number(const StoreRows::Bound& bound)
{
    if (const auto* whole = std::get_if<qint64>(&bound))
        return *whole;
    return std::get<double>(bound);
}

}  // namespace

FindPlan FindPlan::readingEveryObject(const QString& className, const QList<Query::Constraint>& constraints,
                                      const std::optional<QString>& orderKey)
{
    std::optional<Error> unused;
    FindPlan plan = *make(className, {}, std::nullopt, unused);
    for (const Query::Constraint& constraint : constraints)
        plan.checkedAfter.append(&constraint);
    plan.sortedAfter = orderKey;
    return plan;
}

bool FindPlan::isBefore(const Value* value, const Value* other)
{
    const StoreRows::Stored first = StoreRows::stored(value ? *value : Value(), false);
    const StoreRows::Stored second = StoreRows::stored(other ? *other : Value(), false);
    const int firstRank = rank(first), secondRank = rank(second);
    if (firstRank != secondRank || firstRank == 0)
        return firstRank < secondRank;
    if (firstRank == 2)
        return std::get<QByteArray>(first.value) < std::get<QByteArray>(second.value);
    return number(first.value) < number(second.value);
}

std::optional<FindPlan> FindPlan::make(const QString& className, const QList<Query::Constraint>& constraints,
                                       const std::optional<QString>& orderKey, std::optional<Error>& error)
{
    QList<Condition> all;
    FindPlan plan;
    for (const Query::Constraint& constraint : constraints) {
        const auto more = conditions(className, constraint);
        if (!more) {
            error = Error(Error::Code::InvalidKeyName,
                          QStringLiteral("A constraint on %1 has a value of the wrong kind.").arg(constraint.key));
            return std::nullopt;
        }
        all += *more;
        (isCheckedAfterTheRead(constraint) ? plan.checkedAfter : plan.checkedAgain).append(&constraint);
    }
    // The driving condition: the first that selects few rows, else the first that can use an index at all.
    qsizetype driver = -1;
    for (qsizetype i = 0; i < all.size() && driver < 0; ++i) {
        if (all[i].drives)
            driver = i;
    }
    for (qsizetype i = 0; i < all.size() && driver < 0; ++i) {
        if (!all[i].negated)
            driver = i;
    }

    // The objects' seq are selected and sorted first, and only then are their documents read, so that the sort
    // carries two numbers a row rather than whole documents.
    QByteArray& sql = plan.sql;
    sql = "SELECT o.id, o.document, o.revision, o.checksum FROM (SELECT d.seq AS seq FROM ";
    QList<StoreRows::Bound>& bindings = plan.bindings;
    if (driver >= 0) {
        QByteArray on = all[driver].sql;
        on.replace("x.", "d.");
        sql += QByteArray(all[driver].table) + " d WHERE " + on;
        bindings += all[driver].bindings;
    } else {
        sql += "objects d WHERE d.class_name = ?";
        bindings.append(Utf8::encode(className));
    }
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (i == driver)
            continue;
        sql += QByteArray(all[i].negated ? " AND NOT EXISTS (SELECT 1 FROM " : " AND EXISTS (SELECT 1 FROM ") +
               all[i].table + " x WHERE x.seq = d.seq AND " + all[i].sql + ")";
        bindings += all[i].bindings;
    }
    if (orderKey) {
        // The engine's order of the values is the order of Query::orderByAscending: an object without a row, and
        // NaN (which the engine keeps as null), first; numbers and dates (as milliseconds) by value; texts by bytes.
        sql += " ORDER BY (SELECT x.value FROM scalars x WHERE x.seq = d.seq AND " + keyIdSql + "), d.seq";
        bindings << Utf8::encode(className) << Utf8::encode(*orderKey);
    } else {
        sql += " ORDER BY d.seq";
    }
    // The limit keeps the engine from merging the sorted selection into the outer query, whose rows then come
    // in its order; CROSS JOIN keeps the selection the outer loop.
    sql += " LIMIT -1) s CROSS JOIN objects o ON o.seq = s.seq WHERE o.class_name = ?";
    bindings.append(Utf8::encode(className));
    return plan;
}

}  // namespace backend
