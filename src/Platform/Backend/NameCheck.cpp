#include "Platform/Backend/NameCheck.h"

#include <QRegularExpression>

namespace backend {

bool NameCheck::isValid(const QString& name)
{
    // Anchored on the whole text: a pattern's "$" would also accept a trailing line feed.
    static const QRegularExpression valid(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z][A-Za-z0-9_]{0,127}")));
    return valid.match(name).hasMatch();
}

std::optional<Error> NameCheck::check(const QString& name, Error::Code code)
{
    if (isValid(name))
        return std::nullopt;
    const QString what = code == Error::Code::InvalidClassName ? QStringLiteral("Invalid class name")
                                                                : QStringLiteral("Invalid key name");
    return Error(code, what + " (letters, digits and underscores, starting with a letter).");
}

}  // namespace backend
