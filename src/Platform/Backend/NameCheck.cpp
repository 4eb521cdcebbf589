#include "Platform/Backend/NameCheck.h"

#include <algorithm>

namespace backend {

bool NameCheck::isValid(const QString& name)
{
    // Read character by character: every find checks its names, and a pattern match costs more than the rest of a
    // small find's set-up.
    const auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (name.isEmpty() || name.size() > 128 || !letter(name.front().unicode()))
        return false;
    return std::all_of(name.cbegin() + 1, name.cend(), [&letter](QChar c) {
        const char16_t u = c.unicode();
        return letter(u) || (u >= u'0' && u <= u'9') || u == u'_';
    });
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
