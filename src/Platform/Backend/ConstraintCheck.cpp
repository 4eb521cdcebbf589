#include "Platform/Backend/ConstraintCheck.h"

#include "Platform/Backend/Document.h"
#include "Platform/Backend/Utf8.h"

#include <algorithm>
#include <cmath>

namespace backend {

namespace {

// Whether a whole number and a floating one are the same number, exactly, as the engine compares them.
bool sameNumber(qint64 whole, double floating)
{
    constexpr double bound = 9223372036854775808.0;  // 2^63
    return std::trunc(floating) == floating && floating >= -bound && floating < bound && qint64(floating) == whole;
}

bool hasSurrogate(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
}

// Texts compare as the index keeps them, in UTF-8, where a lone surrogate is the replacement character. Only
// texts with surrogates can differ and still be kept alike, so only they are converted.
bool sameText(const QString& stored, const QString& wanted)
{
    if (stored == wanted)
        return true;
    if (!hasSurrogate(stored) && !hasSurrogate(wanted))
        return false;
    return Utf8::encode(stored) == Utf8::encode(wanted);
}

bool sameText(const Value& stored, const Value& wanted)
{
    return sameText(*stored.toText(), *wanted.toText());
}

// Elements of lists compare as the index keeps them: of one kind, texts in UTF-8, lists in their document form.
bool sameElement(const Value& stored, const Value& wanted)
{
    if (stored.kind() != wanted.kind())
        return false;
    switch (stored.kind()) {
    case Value::Kind::Text:
        return sameText(stored, wanted);
    case Value::Kind::List:
        return Document::encodeValue(stored) == Document::encodeValue(wanted);
    default:
        return stored == wanted;
    }
}

bool equalScalars(const Value& stored, const Value& wanted)
{
    const auto number = [](const Value& value) {
        return value.kind() == Value::Kind::Integer || value.kind() == Value::Kind::Double;
    };
    if (number(stored) && number(wanted)) {
        if (stored.kind() == wanted.kind())
            return stored == wanted;
        return stored.kind() == Value::Kind::Integer ? sameNumber(*stored.toInteger(), *wanted.toDouble())
                                                     : sameNumber(*wanted.toInteger(), *stored.toDouble());
    }
    if (stored.kind() == Value::Kind::Text && wanted.kind() == Value::Kind::Text)
        return sameText(stored, wanted);
    return stored.kind() == wanted.kind() && stored == wanted;
}

}  // namespace

bool ConstraintCheck::holds(const Query::Constraint& constraint, const KeyedValues& values)
{
    const Value* value = values.find(constraint.key);
    switch (constraint.kind) {
    case Query::Constraint::Kind::EqualTo:
        if (constraint.value.isNull())
            return !value || value->isNull();
        return value && equalScalars(*value, constraint.value);
    case Query::Constraint::Kind::GreaterThanOrEqualTo: {
        const auto wanted = constraint.value.msecsSinceEpoch();
        const auto stored = value ? value->msecsSinceEpoch() : std::nullopt;
        return wanted && stored && *stored >= *wanted;
    }
    case Query::Constraint::Kind::ContainsAll: {
        if (!value || value->kind() != Value::Kind::List)
            return false;
        const QList<Value> wanted = constraint.value.toList().value_or(QList<Value>());
        // A list of texts, as the application stores them, is read as it is held, not made into values.
        if (const auto texts = value->toStringList()) {
            return std::all_of(wanted.cbegin(), wanted.cend(), [&texts](const Value& element) {
                const auto text = element.toText();
                return text && std::any_of(texts->cbegin(), texts->cend(),
                                           [&text](const QString& held) { return sameText(held, *text); });
            });
        }
        const QList<Value> list = *value->toList();
        for (const Value& element : wanted) {
            const auto same = [&element](const Value& held) { return sameElement(held, element); };
            if (std::none_of(list.cbegin(), list.cend(), same))
                return false;
        }
        return true;
    }
    }
    return false;
}

}  // namespace backend
