#pragma once

#include "Platform/Backend/Error.h"

#include <QString>

#include <optional>

namespace server {

using backend::Error;

// Failed log-ins and sign-ups counted per address (an IPv6 caller's /64) in the database, so that every server
// on it shares the counts. Below an allowance within a window the address tries freely; beyond, it tries once a
// pace that doubles with each further failure. Only the address that fails is slowed: a name is never held back,
// so nobody keeps its owner out from elsewhere.
class LoginThrottle {
public:
    LoginThrottle() = delete;

    static constexpr int freeFailures = 100;
    static constexpr int windowSeconds = 10 * 60;
    static constexpr int firstPaceSeconds = 4;
    static constexpr int longestPaceSeconds = 64;

    // The address as the counts know it: IPv4 as it stands (also when mapped into IPv6), IPv6 by its /64.
    static QString addressKey(const QString& address);
    // Nothing when the address may try now (which takes its turn), ServerBusy while it is held back, or the
    // database's failure.
    static std::optional<Error> takeTry(const QString& address);
    static void failed(const QString& address);
};

}  // namespace server
