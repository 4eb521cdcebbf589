#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace backend {

// A value held under a key of a backend object: text, whole number, floating number, date (millisecond
// precision), list of values, or the null value. A key that holds no value at all is not a null Value:
// Object::value() gives no Value for it.
class Value {
public:
    enum class Kind { Null, Text, Integer, Double, Date, List };

    Value();  // the null value
    Value(const QString& text);
    Value(const char* text);
    Value(qint64 number);
    Value(int number);
    Value(double number);
    Value(const QDateTime& date);
    Value(const QList<Value>& list);
    Value(const QStringList& texts);
    Value(bool) = delete;  // the backend has no truth values; keep a bool from turning into a number
    // A date from its instant, without the local-time conversion a QDateTime makes.
    static Value fromMSecsSinceEpoch(qint64 msecsSinceEpoch);

    Kind kind() const;
    bool isNull() const;

    // Each gives the value when it is of that kind, otherwise nothing.
    std::optional<QString> toText() const&;
    // The same, moved out of a value about to go.
    std::optional<QString> toText() &&;
    std::optional<qint64> toInteger() const;  // a floating number is truncated toward zero
    std::optional<double> toDouble() const;   // a whole number is widened
    std::optional<QDateTime> toDate() const;
    std::optional<qint64> msecsSinceEpoch() const;  // of a date
    std::optional<QList<Value>> toList() const;
    std::optional<QStringList> toStringList() const&;  // a list whose elements are all texts
    std::optional<QStringList> toStringList() &&;

    bool operator==(const Value& other) const;

private:
    struct Date {
        qint64 msecsSinceEpoch;
        bool operator==(const Date&) const = default;
    };
    // A list of texts only is held as one (what the application stores), so that reading it as texts copies
    // nothing; either form is the same list.
    std::variant<std::monostate, QString, qint64, double, Date, QList<Value>, QStringList> m_data;
};

}  // namespace backend
