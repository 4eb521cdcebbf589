#pragma once

#include <QString>

#include <optional>

namespace backend {

class Error;

// A backend user account. Passwords are kept only as salted hashes. The signed-in user is a session: the
// embedded store keeps it, so it outlives a restart of the process until logOut(); a server's session token is
// held in memory only.
class User {
public:
    User();

    QString username() const;
    void setUsername(const QString& username);
    // Held only until signUp() has run.
    void setPassword(const QString& password);

    // Creates the account and signs it in. Fails for a missing user name or password, or a taken user name.
    bool signUp(std::optional<Error>& error);

    static std::optional<User> logIn(const QString& username, const QString& password, std::optional<Error>& error);
    static void logOut();
    static std::optional<User> currentUser();

private:
    QString m_username;
    QString m_password;
};

}  // namespace backend
