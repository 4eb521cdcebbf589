/*
 * Carries out each Engine operation through the static Store, adding object identifiers and
 * password hashing. Sign-up stores a hashed password, then sets the session. It remembers the
 * credentials in m_recentSignUp, so an immediate logIn with the same ones skips hashing again.
 * Log-out forgets that memory before clearing the session.
 */
#include "Platform/Backend/EmbeddedEngine.h"

#include "Platform/Backend/ObjectId.h"
#include "Platform/Backend/PasswordHash.h"
#include "Platform/Backend/Store.h"

namespace backend {

std::optional<Error> EmbeddedEngine::saveObject(StoredObject& object)
{
    const bool existing = !object.objectId.isEmpty();
    // The caller's object is changed only after a successful save; a failure leaves its identifier
    // and revision as they were.
    StoredObject written = object;
    // An empty identifier means a new object, which gets a fresh identifier before it is written.
    if (!existing)
        written.objectId = ObjectId::make();
    if (auto error = Store::saveObject(written, existing))
        return error;
    object.objectId = written.objectId;
    object.revision = written.revision;
    return std::nullopt;
}

// The store takes a first save again as the same creation; on one machine its creator is the same person.
std::optional<Error> EmbeddedEngine::createObject(StoredObject& object)
{
    // Unlike saveObject(), the object is written as a new one with whatever identifier it already
    // carries.
    return Store::saveObject(object, false);
}

std::optional<Error> EmbeddedEngine::deleteObject(const QString& className, const QString& objectId)
{
    return Store::deleteObject(className, objectId);
}

std::optional<StoredObject> EmbeddedEngine::fetchObject(const QString& className, const QString& objectId,
                                                        std::optional<Error>& error)
{
    return Store::fetchObject(className, objectId, error);
}

bool EmbeddedEngine::findObjects(const QString& className, const QList<Query::Constraint>& constraints,
                                 const std::optional<QString>& orderKey, const FoundObjects& found,
                                 std::optional<Error>& error)
{
    return Store::findObjects(className, constraints, orderKey, found, error);
}

std::optional<Error> EmbeddedEngine::signUp(const QString& username, const QString& password)
{
    const auto hash = PasswordHash::of(password);
    // Without a hash no account is made.
    if (!hash)
        return Error(Error::Code::StoreUnavailable, QStringLiteral("Unable to protect the password."));
    QString userId;
    if (auto error = Store::insertAccount(username, *hash, userId))
        return error;
    auto error = Store::setSession(userId);
    // Remembered only when the session was set, so a later logIn can rely on it.
    if (!error)
        m_recentSignUp.remember(userId, username, password);
    return error;
}

std::optional<Error> EmbeddedEngine::logIn(const QString& username, const QString& password)
{
    // Right after the sign-up, while its session is the current one, the password was hashed a moment ago.
    if (const auto userId = m_recentSignUp.take(username, password); userId && Store::sessionUsername() == username)
        return Store::setSession(*userId);
    std::optional<Error> error;
    const auto account = Store::account(username, error);
    if (error)
        return error;
    // An unknown username and a wrong password give the same error.
    if (!account || !PasswordHash::matches(account->passwordHash, password))
        return Error(Error::Code::InvalidCredentials, QStringLiteral("Invalid username/password."));
    return Store::setSession(account->userId);
}

void EmbeddedEngine::logOut()
{
    // Forgotten first, so a later logIn must check the stored hash.
    m_recentSignUp.forget();
    Store::clearSession();
}

std::optional<QString> EmbeddedEngine::currentUsername()
{
    return Store::sessionUsername();
}

void EmbeddedEngine::releaseThread()
{
    Store::closeThreadConnection();
}

}  // namespace backend
