/*
 * Holds a failed operation's code and message, and formats both for logs.
 */
#include "Platform/Backend/Error.h"

#include <QMetaEnum>

namespace backend {

Error::Error(Code code, const QString& message)
    : m_code(code)
    , m_message(message)
{
}

std::optional<Error::Code> Error::codeNumbered(int number)
{
    // valueToKey gives null for a number no enumerator carries, such as 104 between 103 and 105,
    // so it yields nothing.
    if (!QMetaEnum::fromType<Code>().valueToKey(number))
        return std::nullopt;
    return Code(number);
}

Error::Code Error::code() const
{
    return m_code;
}

QString Error::message() const
{
    return m_message;
}

QString Error::debugText() const
{
    return QStringLiteral("backend error %1: %2").arg(int(m_code)).arg(m_message);
}

}  // namespace backend
