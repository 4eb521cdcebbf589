#pragma once

#include <QString>

namespace server {

// Failed log-ins counted per user name and per address over a window of some minutes: past a limit, log-ins
// of that name or from that address are refused until the window has passed.
class LoginThrottle {
public:
    LoginThrottle() = delete;

    static constexpr int failuresPerName = 10;
    static constexpr int failuresPerAddress = 500;
    static constexpr qint64 windowMs = 10 * 60 * 1000;

    static bool allows(const QString& username, const QString& address);
    static void failed(const QString& username, const QString& address);
};

}  // namespace server
