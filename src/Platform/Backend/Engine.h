#pragma once

#include "Platform/Backend/Error.h"
#include "Platform/Backend/FoundObject.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/StoredObject.h"

#include <QList>
#include <QString>

#include <optional>

namespace backend {

// Where the client's operations are carried out: the embedded store or a server. Object operations may run
// on any thread but the main thread's objects never reach an engine, only plain data.
class Engine {
public:
    virtual ~Engine();

    // An object without an identifier is created and given one; otherwise its keys are written into the stored
    // object, which must still be there (keys it does not hold stay as they are). With a revision the write
    // happens only while the stored object is still at it (else RevisionConflict); without one the engine's own
    // read and write are made one. On success the object holds its identifier and its new revision.
    virtual std::optional<Error> saveObject(StoredObject& object) = 0;
    // Creates the object under the identifier it holds, one of the backend's form chosen by the caller, so that
    // a create sent again makes nothing twice: repeated by its creator it answers as the first did, an
    // identifier someone else took gives RevisionConflict. On success the object holds its new revision.
    virtual std::optional<Error> createObject(StoredObject& object) = 0;
    virtual std::optional<Error> deleteObject(const QString& className, const QString& objectId) = 0;
    virtual std::optional<StoredObject> fetchObject(const QString& className, const QString& objectId,
                                                    std::optional<Error>& error) = 0;
    // Hands each matching object to found, in order, as it is read; false and the error when the find fails
    // (what was handed over then is not the whole answer).
    virtual bool findObjects(const QString& className, const QList<Query::Constraint>& constraints,
                             const std::optional<QString>& orderKey, const FoundObjects& found,
                             std::optional<Error>& error) = 0;

    // The account operations sign the user in on success; the name and password are not empty.
    virtual std::optional<Error> signUp(const QString& username, const QString& password) = 0;
    virtual std::optional<Error> logIn(const QString& username, const QString& password) = 0;
    virtual void logOut() = 0;
    virtual std::optional<QString> currentUsername() = 0;

    // Whether the last call reached the backend; the embedded store always does.
    virtual bool isReachable() const;
    // Whether the error says that the backend could not be reached or was too busy, so that the same call may
    // succeed later.
    virtual bool failedToReach(const Error& error) const;
    // Asks the backend something small, to learn whether it answers again.
    virtual std::optional<Error> probe();
    // Whether object requests go as the signed-in user, so that a write must not go out once they signed out.
    virtual bool actsAsSignedInUser() const;

    // Runs on a thread that is done with the engine (the worker as it ends, the main thread at shutdown), for
    // what the engine keeps per thread.
    virtual void releaseThread();
};

}  // namespace backend
