/*
 * Account actions built on the engine from Client::engine(): sign-up and log-in check for an empty
 * user name, then an empty password, before the engine is called, and report through the error
 * argument, which each resets first. A User built here holds only the user name, and the password
 * set on a User is kept only until signUp runs.
 */
#include "Platform/Backend/User.h"

#include "Platform/Backend/Client.h"
#include "Platform/Backend/Engine.h"
#include "Platform/Backend/Error.h"

namespace backend {

User::User() = default;

QString User::username() const
{
    return m_username;
}

void User::setUsername(const QString& username)
{
    m_username = username;
}

void User::setPassword(const QString& password)
{
    m_password = password;
}

bool User::signUp(std::optional<Error>& error)
{
    error.reset();
    // The password is copied out and cleared before any check, so even a sign-up rejected for a
    // missing user name forgets it.
    const QString password = m_password;
    m_password.clear();
    if (m_username.isEmpty()) {
        error = Error(Error::Code::UsernameMissing, QStringLiteral("Cannot sign up without a username."));
        return false;
    }
    if (password.isEmpty()) {
        error = Error(Error::Code::PasswordMissing, QStringLiteral("Cannot sign up without a password."));
        return false;
    }
    // The engine's result becomes the error; no error means the account was made.
    error = Client::engine()->signUp(m_username, password);
    return !error;
}

std::optional<User> User::logIn(const QString& username, const QString& password, std::optional<Error>& error)
{
    error.reset();
    if (username.isEmpty()) {
        error = Error(Error::Code::UsernameMissing, QStringLiteral("Cannot log in without a username."));
        return std::nullopt;
    }
    if (password.isEmpty()) {
        error = Error(Error::Code::PasswordMissing, QStringLiteral("Cannot log in without a password."));
        return std::nullopt;
    }
    // The assignment inside the condition stores the engine's error and ends the log-in when there
    // is one.
    if ((error = Client::engine()->logIn(username, password)))
        return std::nullopt;
    // The returned user holds the name only; its password stays empty.
    User user;
    user.m_username = username;
    return user;
}

void User::logOut()
{
    Client::engine()->logOut();
}

std::optional<User> User::currentUser()
{
    // The engine supplies the signed-in name; without one there is no current user.
    const auto username = Client::engine()->currentUsername();
    if (!username)
        return std::nullopt;
    User user;
    user.m_username = *username;
    return user;
}

}  // namespace backend
