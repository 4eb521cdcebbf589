#pragma once

#include "Platform/Backend/Error.h"
#include "Platform/Backend/FoundObject.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/StoredObject.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace backend {

// The SQLite store behind the client. Every thread works through a connection of its own, opened on first use;
// every operation runs on the calling thread. A store that can only be read still reads, and signs in for the
// rest of the process.
class Store {
public:
    Store() = delete;

    // The database file and the hash of the client key it must have been made with.
    static void configure(const QString& databasePath, const QByteArray& clientKeyHash);
    static void reset();
    static bool isConfigured();
    static QString databasePath();
    // Closes the calling thread's connection; the next operation on the thread opens a new one.
    static void closeThreadConnection();
    // How far a move of the store to the current layout has come: objects done out of total.
    using MoveProgress = std::function<void(qint64 done, qint64 total)>;
    // Opens the calling thread's connection now; the error, naming the file and the engine's reason, when the
    // store cannot be opened. A store of an earlier layout is moved to the current one here, telling progress
    // as it goes; a move that failed is not tried again until the store is configured again.
    static std::optional<Error> open(const MoveProgress& progress = {});
    // The keys of the class that the application's finds constrain or order by, named before the store opens, in
    // place of those named for it before: a new store keeps their index rows from the start and a move from an
    // earlier layout makes them, so that no find has to. A key a find names that was not named here gets its rows
    // at that find.
    static std::optional<Error> indexKeys(const QString& className, const QStringList& keys);

    // existing: the object was saved or fetched before, so it must still be there. With a revision the save
    // happens only while the stored object is at it (else RevisionConflict, and nothing is written); without one
    // it happens whatever was saved since. On success the object holds its new revision.
    static std::optional<Error> saveObject(StoredObject& object, bool existing);
    static std::optional<Error> deleteObject(const QString& className, const QString& objectId);
    static std::optional<StoredObject> fetchObject(const QString& className, const QString& objectId,
                                                   std::optional<Error>& error);
    // Hands each matching object to found as it is read; false and the error when the find fails (what was
    // handed over then is not the whole answer).
    static bool findObjects(const QString& className, const QList<Query::Constraint>& constraints,
                            const std::optional<QString>& orderKey, const FoundObjects& found,
                            std::optional<Error>& error);

    struct Account {
        QString userId;
        QByteArray passwordHash;
    };
    // Fails with UsernameTaken when the name has an account already.
    static std::optional<Error> insertAccount(const QString& username, const QByteArray& passwordHash,
                                              QString& userId);
    static std::optional<Account> account(const QString& username, std::optional<Error>& error);
    // Keeps the signed-in account in the store; where the store can only be read or its disk is full, for as
    // long as the process runs.
    static std::optional<Error> setSession(const QString& userId);
    // Why a session was kept only in memory because the disk is full: given once, then nothing.
    static std::optional<Error> takeUnkeptSessionReason();
    // What was found damaged in the store and restored since the last call, each once.
    static QStringList takeRepairs();
    // Ends the session for the process even where the store cannot take the change.
    static void clearSession();
    static std::optional<QString> sessionUsername();
};

}  // namespace backend
