#pragma once

#include "Platform/Backend/Error.h"

#include <QString>

#include <optional>

namespace backend {

// The names a class or a key may have: letters, digits and underscores, starting with a letter, at most 128.
class NameCheck {
public:
    NameCheck() = delete;

    static bool isValid(const QString& name);
    // An InvalidClassName or InvalidKeyName error (the code given) when the name is not valid.
    static std::optional<Error> check(const QString& name, Error::Code code);
};

}  // namespace backend
