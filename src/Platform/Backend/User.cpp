#include "Platform/Backend/User.h"

#include "Platform/Backend/Error.h"
#include "Platform/Backend/Store.h"

#include <sodium.h>

namespace backend {

namespace {

bool sodiumReady()
{
    return sodium_init() >= 0;
}

std::optional<QByteArray> hashPassword(const QString& password)
{
    QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const bool ok = crypto_pwhash_str(hash, plain.constData(), quint64(plain.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                      crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
    sodium_memzero(plain.data(), size_t(plain.size()));
    if (!ok)
        return std::nullopt;
    return QByteArray(hash);
}

bool passwordMatches(const QByteArray& storedHash, const QString& password)
{
    if (storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    char hash[crypto_pwhash_STRBYTES] = {};
    std::copy(storedHash.cbegin(), storedHash.cend(), hash);
    QByteArray plain = password.toUtf8();
    const bool matches = crypto_pwhash_str_verify(hash, plain.constData(), quint64(plain.size())) == 0;
    sodium_memzero(plain.data(), size_t(plain.size()));
    return matches;
}

}  // namespace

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
    const auto hash = sodiumReady() ? hashPassword(password) : std::nullopt;
    if (!hash) {
        error = Error(Error::Code::StoreUnavailable, QStringLiteral("Unable to protect the password."));
        return false;
    }
    QString userId;
    if ((error = Store::insertAccount(m_username, *hash, userId)))
        return false;
    if ((error = Store::setSession(userId)))
        return false;
    return true;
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
    const auto account = Store::account(username, error);
    if (error)
        return std::nullopt;
    if (!account || !sodiumReady() || !passwordMatches(account->passwordHash, password)) {
        error = Error(Error::Code::InvalidCredentials, QStringLiteral("Invalid username/password."));
        return std::nullopt;
    }
    if ((error = Store::setSession(account->userId)))
        return std::nullopt;
    User user;
    user.m_username = username;
    return user;
}

void User::logOut()
{
    Store::clearSession();
}

std::optional<User> User::currentUser()
{
    const auto username = Store::sessionUsername();
    if (!username)
        return std::nullopt;
    User user;
    user.m_username = *username;
    return user;
}

}  // namespace backend
