#include "Server/Accounts.h"

#include "Platform/Backend/ObjectId.h"
#include "Platform/Backend/PasswordHash.h"
#include "Platform/Backend/SessionToken.h"
#include "Platform/Backend/Store.h"
#include "Server/LoginThrottle.h"
#include "Server/PostgresStore.h"
#include "Server/RequestChecks.h"

#include <QRegularExpression>

namespace server {

namespace {

// A user name is a phone number's digits.
std::optional<Error> checkCredentials(const QString& username, const QString& password)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,32}")));
    if (username.isEmpty())
        return Error(Error::Code::UsernameMissing, QStringLiteral("A username is needed."));
    if (password.isEmpty())
        return Error(Error::Code::PasswordMissing, QStringLiteral("A password is needed."));
    if (!digits.match(username).hasMatch())
        return Error(Error::Code::InvalidValue, QStringLiteral("A username is a phone number's digits, at most 32."));
    return std::nullopt;
}

Error invalidCredentials()
{
    return Error(Error::Code::InvalidCredentials, QStringLiteral("Invalid username/password."));
}

Error usernameTaken()
{
    return Error(Error::Code::UsernameTaken, QStringLiteral("Account already exists for this username."));
}

// A new session for the user, of which the store keeps only the token's hash.
std::optional<Accounts::Session> openSession(const QString& userId, const QString& username, std::optional<Error>& error)
{
    const QByteArray token = backend::SessionToken::make();
    if ((error = PostgresStore::insertSession(RequestChecks::tokenHash(token), userId)))
        return std::nullopt;
    return Accounts::Session{userId, username, token};
}

}  // namespace

std::optional<Accounts::Session> Accounts::signUp(const QString& username, const QString& password,
                                                  const QString& address, std::optional<Error>& error)
{
    if ((error = checkCredentials(username, password)) || (error = LoginThrottle::takeTry(address)))
        return std::nullopt;
    // Every account has the build's password: any other is refused as for a free name, so that nobody learns
    // who has an account, and it counts as a failed log-in.
    if (!RequestChecks::isAccountPassword(password)) {
        LoginThrottle::failed(address);
        error = invalidCredentials();
        return std::nullopt;
    }
    // A taken name is told before the hash, which is the costly part.
    const auto existing = PostgresStore::account(username, error);
    if (error)
        return std::nullopt;
    if (existing) {
        error = usernameTaken();
        return std::nullopt;
    }
    const auto hash = backend::PasswordHash::of(password);
    if (!hash) {
        error = Error(Error::Code::StoreUnavailable, QStringLiteral("Unable to protect the password."));
        return std::nullopt;
    }
    const QString userId = backend::ObjectId::make();
    if ((error = PostgresStore::insertAccount(userId, username, *hash)))
        return std::nullopt;
    return openSession(userId, username, error);
}

std::optional<Accounts::Session> Accounts::logIn(const QString& username, const QString& password,
                                                 const QString& address, std::optional<Error>& error)
{
    if ((error = checkCredentials(username, password)) || (error = LoginThrottle::takeTry(address)))
        return std::nullopt;
    // The build's password is every account's, so it is the one check: an account that someone took with a
    // password of their own before that rule goes back to the number's owner.
    std::optional<PostgresStore::Account> account;
    if (RequestChecks::isAccountPassword(password)) {
        account = PostgresStore::account(username, error);
        if (error)
            return std::nullopt;
    }
    if (!account) {
        LoginThrottle::failed(address);
        error = invalidCredentials();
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
