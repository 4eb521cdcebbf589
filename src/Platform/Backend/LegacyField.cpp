/*
 * Turns one field of the earlier row-per-field layout back into a Value. read switches on the kind
 * number and accepts a value only when its SQLite storage type fits that kind. Lists, kind 5, are
 * JSON arrays of tagged texts that decodeToken reads one by one, recursing through decodeList for
 * nested lists.
 */
#include "Platform/Backend/LegacyField.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace backend {

namespace {

using Type = SqliteStatement::Type;

std::optional<Value> decodeList(const QByteArray& json);

std::optional<Value> decodeToken(const QString& token)
{
    if (token == QLatin1String("n"))
        return Value();
    // Any token but n is a one-letter tag, a colon and the body: i:42 reads as the integer 42 and
    // d:1.5 as 1.5, while x or i without a colon is refused.
    if (token.size() < 2 || token[1] != QLatin1Char(':'))
        return std::nullopt;
    const QString body = token.mid(2);
    bool ok = false;
    switch (token[0].unicode()) {
    case 's':
        return Value(body);
    case 'i': {
        const qint64 number = body.toLongLong(&ok);
        return ok ? std::optional<Value>(Value(number)) : std::nullopt;
    }
    case 'd': {
        const double number = body.toDouble(&ok);
        return ok ? std::optional<Value>(Value(number)) : std::nullopt;
    }
    case 't': {
        const qint64 msecs = body.toLongLong(&ok);
        return ok ? std::optional<Value>(Value::fromMSecsSinceEpoch(msecs)) : std::nullopt;
    }
    case 'l':
        return decodeList(body.toUtf8());
    default:
        return std::nullopt;
    }
}

std::optional<Value> decodeList(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A parse error, a top level that is not an array, or any element that is not text or does not
    // decode refuses the whole list.
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Value> list;
    for (const QJsonValue& element : document.array()) {
        if (!element.isString())
            return std::nullopt;
        const auto value = decodeToken(element.toString());
        if (!value)
            return std::nullopt;
        list.append(*value);
    }
    return Value(list);
}

}  // namespace

std::optional<Value> LegacyField::read(const SqliteStatement& row, int kindColumn, int valueColumn)
{
    const Type type = row.type(valueColumn);
    switch (row.integer(kindColumn)) {
    case 0:
        return type == Type::Null ? std::optional<Value>(Value()) : std::nullopt;
    case 1:
        // An empty text was written as NULL.
        if (type == Type::Null)
            return Value(QString());
        return type == Type::Text ? std::optional<Value>(Value(row.text(valueColumn))) : std::nullopt;
    case 2:
        return type == Type::Integer ? std::optional<Value>(Value(row.integer(valueColumn))) : std::nullopt;
    case 3:
        // Both storage types are accepted and read as a double, so a stored 3 comes back as 3.0.
        if (type == Type::Real || type == Type::Integer)
            return Value(row.real(valueColumn));
        return std::nullopt;
    case 4:
        if (type == Type::Integer)
            return Value::fromMSecsSinceEpoch(row.integer(valueColumn));
        return std::nullopt;
    case 5:
        // A list is taken only from a text column, whose bytes are then parsed as the JSON array.
        return type == Type::Text ? decodeList(row.blob(valueColumn)) : std::nullopt;
    default:
        return std::nullopt;
    }
}

}  // namespace backend
