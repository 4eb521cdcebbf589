#pragma once

#include "Platform/Backend/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace server {

using backend::Error;

// Sign-up, log-in and sessions. Passwords are kept only as libsodium hashes, session tokens only as hashes.
class Accounts {
public:
    Accounts() = delete;

    struct Session {
        QString userId;
        QString username;
        QByteArray token;  // empty for the current user: a token is handed out once, when it is made
    };

    // address: the caller's, for the count of failed log-ins.
    static std::optional<Session> signUp(const QString& username, const QString& password, const QString& address,
                                         std::optional<Error>& error);
    static std::optional<Session> logIn(const QString& username, const QString& password, const QString& address,
                                        std::optional<Error>& error);
    static std::optional<Error> logOut(const QByteArray& tokenHash);
    static std::optional<Session> currentUser(const QByteArray& tokenHash, std::optional<Error>& error);
};

}  // namespace server
