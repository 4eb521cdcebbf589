#pragma once

#include <QByteArray>
#include <QString>

namespace backend {

// The form of a session token, the one the server hands out and the client sends back: 32 random bytes as
// lowercase hexadecimal.
class SessionToken {
public:
    SessionToken() = delete;

    static QByteArray make();
    static bool isValid(const QString& text);
    // The form as a regular expression, for patterns that hold a token.
    static QString pattern();
};

}  // namespace backend
