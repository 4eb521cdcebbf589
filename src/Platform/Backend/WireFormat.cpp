/*
 * Turns Values, value maps, stored objects and find constraints into JSON and back. Null, text and
 * lists map to JSON null, string and array. Integers, doubles and dates go inside one-key objects
 * tagged "int", "double" or "date", so decodeValue sends any one-key object to decodeTagged.
 * Integers travel as decimal strings, doubles as JSON numbers with NaN and the infinities as
 * strings, and dates as millisecond numbers. The decoders that return an optional give nothing as
 * soon as one part fails, so a map, object or constraint list is decoded whole or not at all.
 */
#include "Platform/Backend/WireFormat.h"

#include "Platform/Backend/Utf8.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace backend {

namespace {

const QString intKey = QStringLiteral("int");
const QString doubleKey = QStringLiteral("double");
const QString dateKey = QStringLiteral("date");

// JSON has no number for NaN or infinity, so these go as the strings that decodeDouble maps back.
QJsonValue encodeDouble(double number)
{
    if (std::isnan(number))
        return QStringLiteral("NaN");
    if (std::isinf(number))
        return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return number;
}

std::optional<double> decodeDouble(const QJsonValue& json)
{
    if (json.isDouble())
        return json.toDouble();
    // A JSON value that is neither a number nor a string gives an empty text here, which matches
    // none of the three names.
    const QString text = json.toString();
    if (text == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1String("Infinity"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-Infinity"))
        return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

std::optional<qint64> decodeInteger(const QJsonValue& json)
{
    const QString text = json.toString();
    bool ok = false;
    // Printing the parsed number back and comparing rejects "+5", " 5" and "007": each parses, but
    // prints back as "5" or "7", which differs from the text received.
    const qint64 number = text.toLongLong(&ok);
    // Only the plain decimal form the encoder writes: no sign but minus, no blanks, no leading zeros.
    if (!ok || text != QString::number(number))
        return std::nullopt;
    return number;
}

// A date's count must be a JSON number: 86400000 gives that many milliseconds, while 1.5, the
// string "86400000" or anything beyond 2^53 gives nothing.
std::optional<qint64> decodeMilliseconds(const QJsonValue& json)
{
    if (!json.isDouble())
        return std::nullopt;
    const double number = json.toDouble();
    // Whole numbers that a double holds exactly, and that a QDateTime can represent.
    constexpr double limit = 9007199254740992.0;  // 2^53
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > limit)
        return std::nullopt;
    // Exact, since the number is whole and no larger than 2^53 in magnitude.
    return qint64(number);
}

// The op names used on the wire. kindFromName inverts this by trying each kind, so a new kind
// needs a case here and an entry in that list.
const char* kindName(Query::Constraint::Kind kind)
{
    switch (kind) {
    case Query::Constraint::Kind::EqualTo:
        return "eq";
    case Query::Constraint::Kind::GreaterThanOrEqualTo:
        return "gte";
    case Query::Constraint::Kind::ContainsAll:
        return "all";
    }
    return "";
}

std::optional<Query::Constraint::Kind> kindFromName(const QString& name)
{
    for (const auto kind : {Query::Constraint::Kind::EqualTo, Query::Constraint::Kind::GreaterThanOrEqualTo,
                            Query::Constraint::Kind::ContainsAll}) {
        if (name == QLatin1String(kindName(kind)))
            return kind;
    }
    return std::nullopt;
}

}  // namespace

QJsonValue WireFormat::encode(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        return QJsonValue::Null;
    case Value::Kind::Text:
        // Lone surrogates become U+FFFD here, as in the embedded store; the server refuses them.
        return Utf8::wellFormed(*value.toText());
    case Value::Kind::Integer:
        return QJsonObject{{intKey, QString::number(*value.toInteger())}};
    case Value::Kind::Double:
        return QJsonObject{{doubleKey, encodeDouble(*value.toDouble())}};
    case Value::Kind::Date:
        // toDate gives a UTC QDateTime whose toMSecsSinceEpoch is the stored count, sent as a
        // plain JSON number.
        return QJsonObject{{dateKey, double(value.toDate()->toMSecsSinceEpoch())}};
    case Value::Kind::List: {
        QJsonArray array;
        // Held by name: a loop over the temporary's contents would run on a list already gone.
        const QList<Value> list = *value.toList();
        for (const Value& element : list)
            array.append(encode(element));
        return array;
    }
    }
    // Reached only for a kind outside the enum's listed values.
    return QJsonValue::Null;
}

std::optional<Value> WireFormat::decodeValue(const QJsonValue& json)
{
    // Null is checked first; a bare JSON number such as 5, or a JSON bool, matches none of the
    // tests below and gives nothing, because numbers must arrive tagged.
    if (json.isNull())
        return Value();
    if (json.isString())
        return Value(json.toString());
    // One failing element fails the whole list: a list holding a bare 5 gives nothing, not a
    // shorter list.
    if (json.isArray()) {
        QList<Value> list;
        const QJsonArray array = json.toArray();
        list.reserve(array.size());
        for (const QJsonValue& element : array) {
            auto decoded = decodeValue(element);
            if (!decoded)
                return std::nullopt;
            list.append(std::move(*decoded));
        }
        return Value(list);
    }
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    // Exactly one key, the tag: an empty object, or one with a second key beside "int", gives
    // nothing.
    if (object.size() != 1)
        return std::nullopt;
    return decodeTagged(object.begin().key(), object.begin().value());
}

qint64 WireFormat::decodeRevision(const QJsonValue& revision)
{
    // A JSON 7 gives 7, -3 is raised to 0, and a string "7" counts as no revision, giving 0.
    return revision.isDouble() ? std::max<qint64>(0, revision.toInteger()) : 0;
}

std::optional<Value> WireFormat::decodeTagged(const QString& tag, const QJsonValue& inner)
{
    // An unknown tag, or an inner value its decoder refuses, falls through to nothing.
    if (tag == intKey) {
        if (const auto number = decodeInteger(inner))
            return Value(*number);
    } else if (tag == doubleKey) {
        if (const auto number = decodeDouble(inner))
            return Value(*number);
    } else if (tag == dateKey) {
        if (const auto msecs = decodeMilliseconds(inner))
            return Value::fromMSecsSinceEpoch(*msecs);
    }
    return std::nullopt;
}

QJsonObject WireFormat::encode(const QMap<QString, Value>& values)
{
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.insert(it.key(), encode(it.value()));
    return object;
}

std::optional<QMap<QString, Value>> WireFormat::decodeValues(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    QMap<QString, Value> values;
    // Values decode one by one; a single bad value drops the whole map.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        auto value = decodeValue(it.value());
        if (!value)
            return std::nullopt;
        values.insert(it.key(), std::move(*value));
    }
    return values;
}

QJsonObject WireFormat::encode(const StoredObject& object)
{
    return QJsonObject{{QStringLiteral("objectId"), object.objectId}, {QStringLiteral("values"), encode(object.values)}};
}

std::optional<StoredObject> WireFormat::decodeObject(const QString& className, const QJsonValue& json)
{
    // A non-object gives an empty object here, whose missing "objectId" then fails the string
    // check.
    const QJsonObject object = json.toObject();
    const QJsonValue id = object.value(QStringLiteral("objectId"));
    auto values = decodeValues(object.value(QStringLiteral("values")));
    if (!id.isString() || !values)
        return std::nullopt;
    // The class name comes from the caller, not from the JSON.
    return StoredObject{className, id.toString(), std::move(*values)};
}

QJsonArray WireFormat::encode(const QList<Query::Constraint>& constraints)
{
    QJsonArray array;
    for (const Query::Constraint& constraint : constraints) {
        array.append(QJsonObject{{QStringLiteral("key"), constraint.key},
                                 {QStringLiteral("op"), QLatin1String(kindName(constraint.kind))},
                                 {QStringLiteral("value"), encode(constraint.value)}});
    }
    return array;
}

std::optional<QList<Query::Constraint>> WireFormat::decodeConstraints(const QJsonValue& json)
{
    if (!json.isArray())
        return std::nullopt;
    QList<Query::Constraint> constraints;
    for (const QJsonValue& element : json.toArray()) {
        const QJsonObject object = element.toObject();
        const QJsonValue key = object.value(QStringLiteral("key"));
        // An unknown op, such as "lt", or a missing one gives no kind and fails the whole list.
        const auto kind = kindFromName(object.value(QStringLiteral("op")).toString());
        auto value = decodeValue(object.value(QStringLiteral("value")));
        if (!key.isString() || !kind || !value || !object.contains(QStringLiteral("value")))
            return std::nullopt;
        // The kinds of value each constraint takes, as the client's query builds them.
        if ((*kind == Query::Constraint::Kind::GreaterThanOrEqualTo && value->kind() != Value::Kind::Date) ||
            (*kind == Query::Constraint::Kind::ContainsAll && value->kind() != Value::Kind::List))
            return std::nullopt;
        // An "eq" constraint takes any kind of value; a "gte" with a text, or an "all" with a
        // single value, has already failed above.
        constraints.append({*kind, key.toString(), std::move(*value)});
    }
    return constraints;
}

}  // namespace backend
