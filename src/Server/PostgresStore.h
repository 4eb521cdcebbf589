#pragma once

#include "Platform/Backend/Error.h"
#include "Platform/Backend/Query.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace server {

using backend::Error;

// The server's objects and accounts in PostgreSQL: one row per object, its values as jsonb in their wire form.
// Every thread works through a connection of its own; a failed statement drops it, so the next call connects
// afresh and the server serves again once the database is back.
class PostgresStore {
public:
    PostgresStore() = delete;

    // libpq "key=value" connection options (host, port, dbname, user, ...).
    static void configure(const QString& connectionOptions);
    // Connects the calling thread and makes the tables and indexes when they are missing.
    static std::optional<Error> prepare();

    // values: a JSON object of wire-form values, already checked.
    static std::optional<Error> insertObject(const QString& className, const QString& objectId,
                                             const QByteArray& values);
    static std::optional<Error> replaceObject(const QString& className, const QString& objectId,
                                              const QByteArray& values);
    static std::optional<Error> deleteObject(const QString& className, const QString& objectId);
    // The object's values as a JSON object.
    static std::optional<QByteArray> fetchObject(const QString& className, const QString& objectId,
                                                 std::optional<Error>& error);

    struct Found {
        QString objectId;
        QByteArray values;
    };
    static QList<Found> findObjects(const QString& className, const QList<backend::Query::Constraint>& constraints,
                                    const std::optional<QString>& orderKey, std::optional<Error>& error);

    // Fails with UsernameTaken when the name has an account already.
    static std::optional<Error> insertAccount(const QString& userId, const QString& username,
                                              const QByteArray& passwordHash);
    struct Account {
        QString userId;
        QByteArray passwordHash;
    };
    static std::optional<Account> account(const QString& username, std::optional<Error>& error);

    static std::optional<Error> insertSession(const QByteArray& tokenHash, const QString& userId);
    // Fails with InvalidSessionToken when there is no such session.
    static std::optional<Error> deleteSession(const QByteArray& tokenHash);
    struct SessionUser {
        QString userId;
        QString username;
    };
    // Nothing, and no error, when there is no such session.
    static std::optional<SessionUser> sessionUser(const QByteArray& tokenHash, std::optional<Error>& error);
};

}  // namespace server
