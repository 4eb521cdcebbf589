#include "Platform/Backend/Error.h"

namespace backend {

Error::Error(Code code, const QString& message)
    : m_code(code)
    , m_message(message)
{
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
