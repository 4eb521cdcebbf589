/*
 * Wraps one backend value in a std::variant whose alternative index drives kind(): index 0, the
 * monostate, is null, and both list forms, QList<Value> and QStringList, report List. Constructors
 * pick the alternative, widening int to qint64 and storing a date as milliseconds since the epoch.
 * The accessors read the value back, converting between whole and floating numbers and between the
 * two list forms, and give nothing for any other kind. Equality compares the variant directly
 * except across the two list forms.
 */
#include "Platform/Backend/Value.h"

#include <utility>

namespace backend {

Value::Value() = default;

Value::Value(const QString& text)
    : m_data(text)
{
}

// Reads the bytes as UTF-8, so a literal with non-ASCII characters becomes the text it spells.
Value::Value(const char* text)
    : m_data(QString::fromUtf8(text))
{
}

Value::Value(qint64 number)
    : m_data(number)
{
}

Value::Value(int number)
    : m_data(qint64(number))
{
}

Value::Value(double number)
    : m_data(number)
{
}

Value::Value(const QDateTime& date)
{
    // An invalid date has no instant to store; it is the null value.
    if (date.isValid())
        m_data = Date{date.toMSecsSinceEpoch()};
}

Value Value::fromMSecsSinceEpoch(qint64 msecsSinceEpoch)
{
    Value value;
    // Stored as given, with no validity check, unlike the QDateTime constructor, which turns an
    // invalid date into null.
    value.m_data = Date{msecsSinceEpoch};
    return value;
}

Value::Value(const QList<Value>& list)
    : m_data(list)
{
}

Value::Value(const QStringList& texts)
    : m_data(texts)
{
}

Value::Kind Value::kind() const
{
    // The indices follow the order of m_data's alternatives in Value.h: 0 is the monostate, and 5
    // and 6 are the two list forms.
    switch (m_data.index()) {
    case 1:
        return Kind::Text;
    case 2:
        return Kind::Integer;
    case 3:
        return Kind::Double;
    case 4:
        return Kind::Date;
    case 5:
    case 6:
        return Kind::List;
    default:
        return Kind::Null;
    }
}

bool Value::isNull() const
{
    return kind() == Kind::Null;
}

std::optional<QString> Value::toText() const&
{
    if (const auto* text = std::get_if<QString>(&m_data))
        return *text;
    return std::nullopt;
}

std::optional<QString> Value::toText() &&
{
    if (auto* text = std::get_if<QString>(&m_data))
        return std::move(*text);
    return std::nullopt;
}

std::optional<qint64> Value::toInteger() const
{
    if (const auto* number = std::get_if<qint64>(&m_data))
        return *number;
    if (const auto* number = std::get_if<double>(&m_data)) {
        // Out-of-range or not-a-number floats have no whole value.
        if (!(*number > -9.2e18 && *number < 9.2e18))
            return std::nullopt;
        // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(*number);
    }
    return std::nullopt;
}

std::optional<double> Value::toDouble() const
{
    if (const auto* number = std::get_if<double>(&m_data))
        return *number;
    if (const auto* number = std::get_if<qint64>(&m_data))
        return double(*number);
    return std::nullopt;
}

std::optional<QDateTime> Value::toDate() const
{
    // In UTC, as the remote engine gives dates: a local-time date checks the time-zone file on every
    // conversion, and every reader shows the instant in local time anyway.
    if (const auto* date = std::get_if<Date>(&m_data))
        return QDateTime::fromMSecsSinceEpoch(date->msecsSinceEpoch, Qt::UTC);
    return std::nullopt;
}

std::optional<qint64> Value::msecsSinceEpoch() const
{
    if (const auto* date = std::get_if<Date>(&m_data))
        return date->msecsSinceEpoch;
    return std::nullopt;
}

std::optional<QList<Value>> Value::toList() const
{
    if (const auto* list = std::get_if<QList<Value>>(&m_data))
        return *list;
    if (const auto* texts = std::get_if<QStringList>(&m_data)) {
        QList<Value> list;
        list.reserve(texts->size());
        for (const QString& text : *texts)
            list.append(Value(text));
        return list;
    }
    return std::nullopt;
}

std::optional<QStringList> Value::toStringList() &&
{
    if (auto* texts = std::get_if<QStringList>(&m_data))
        return std::move(*texts);
    // Any other kind, including a QList<Value>, goes to the const overload, which builds the texts
    // by copying.
    return std::as_const(*this).toStringList();
}

std::optional<QStringList> Value::toStringList() const&
{
    if (const auto* texts = std::get_if<QStringList>(&m_data))
        return *texts;
    const auto* list = std::get_if<QList<Value>>(&m_data);
    if (!list)
        return std::nullopt;
    QStringList texts;
    texts.reserve(list->size());
    for (const Value& element : *list) {
        // A single element that is not text, say the whole number 3, makes the whole result
        // nothing.
        const auto text = element.toText();
        if (!text)
            return std::nullopt;
        texts.append(*text);
    }
    return texts;
}

bool Value::operator==(const Value& other) const
{
    // A list of texts compares alike in either form.
    if (m_data.index() != other.m_data.index() && kind() == Kind::List && other.kind() == Kind::List)
        return toList() == other.toList();
    // Variant equality needs the same alternative, so the integer 1 and the double 1.0 are
    // unequal, as are a Date and a Text.
    return m_data == other.m_data;
}

}  // namespace backend
