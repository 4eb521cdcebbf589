#include "Server/Accounts.h"

#include "Platform/Backend/PasswordHash.h"
#include "Platform/Backend/Store.h"
#include "Server/PostgresStore.h"
#include "Server/RequestChecks.h"

#include <sodium.h>

namespace server {

namespace {

std::optional<Error> checkCredentials(const QString& username, const QString& password)
{
    if (username.isEmpty())
        return Error(Error::Code::UsernameMissing, QStringLiteral("A username is needed."));
    if (password.isEmpty())
        return Error(Error::Code::PasswordMissing, QStringLiteral("A password is needed."));
    return RequestChecks::checkText(username);
}

// A new session for the user: 32 random bytes as hexadecimal, of which the store keeps only the hash.
std::optional<Accounts::Session> openSession(const QString& userId, const QString& username, std::optional<Error>& error)
{
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    const QByteArray token = QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex();
    sodium_memzero(random, sizeof random);
    if ((error = PostgresStore::insertSession(RequestChecks::tokenHash(token), userId)))
        return std::nullopt;
    return Accounts::Session{userId, username, token};
}

}  // namespace

std::optional<Accounts::Session> Accounts::signUp(const QString& username, const QString& password,
                                                  std::optional<Error>& error)
{
    if ((error = checkCredentials(username, password)))
        return std::nullopt;
    const auto hash = backend::PasswordHash::of(password);
    if (!hash) {
        error = Error(Error::Code::StoreUnavailable, QStringLiteral("Unable to protect the password."));
        return std::nullopt;
    }
    const QString userId = backend::Store::newObjectId();
    if ((error = PostgresStore::insertAccount(userId, username, *hash)))
        return std::nullopt;
    return openSession(userId, username, error);
}

std::optional<Accounts::Session> Accounts::logIn(const QString& username, const QString& password,
                                                 std::optional<Error>& error)
{
    if ((error = checkCredentials(username, password)))
        return std::nullopt;
    const auto account = PostgresStore::account(username, error);
    if (error)
        return std::nullopt;
    if (!account || !backend::PasswordHash::matches(account->passwordHash, password)) {
        error = Error(Error::Code::InvalidCredentials, QStringLiteral("Invalid username/password."));
        return std::nullopt;
    }
    return openSession(account->userId, username, error);
}

std::optional<Error> Accounts::logOut(const QByteArray& tokenHash)
{
    return PostgresStore::deleteSession(tokenHash);
}

std::optional<Accounts::Session> Accounts::currentUser(const QByteArray& tokenHash, std::optional<Error>& error)
{
    const auto user = PostgresStore::sessionUser(tokenHash, error);
    if (error)
        return std::nullopt;
    if (!user) {
        error = Error(Error::Code::InvalidSessionToken, QStringLiteral("The session token is not valid."));
        return std::nullopt;
    }
    return Session{user->userId, user->username, QByteArray()};
}

}  // namespace server
