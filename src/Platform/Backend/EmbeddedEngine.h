/*
 * Declares the engine over the embedded store. It overrides the object, account and thread
 * operations of Engine. Its only state remembers the latest sign-up for the log-in that follows
 * it.
 */
#pragma once

#include "Platform/Backend/Engine.h"
#include "Platform/Backend/RecentSignUp.h"

namespace backend {

// The engine over the SQLite store in the application's data folder. Passwords are kept as salted hashes.
class EmbeddedEngine : public Engine {
public:
    std::optional<Error> saveObject(StoredObject& object) override;
    std::optional<Error> createObject(StoredObject& object) override;
    std::optional<Error> deleteObject(const QString& className, const QString& objectId) override;
    std::optional<StoredObject> fetchObject(const QString& className, const QString& objectId,
                                            std::optional<Error>& error) override;
    bool findObjects(const QString& className, const QList<Query::Constraint>& constraints,
                     const std::optional<QString>& orderKey, const FoundObjects& found,
                     std::optional<Error>& error) override;

    std::optional<Error> signUp(const QString& username, const QString& password) override;
    std::optional<Error> logIn(const QString& username, const QString& password) override;
    void logOut() override;
    std::optional<QString> currentUsername() override;

    void releaseThread() override;

private:
    // Filled by a successful signUp(), taken by logIn(), cleared by logOut().
    RecentSignUp m_recentSignUp;
};

}  // namespace backend
