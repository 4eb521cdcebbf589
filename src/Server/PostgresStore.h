#pragma once

#include "Platform/Backend/Error.h"
#include "Platform/Backend/Query.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include <optional>

namespace server {

using backend::Error;

// The server's objects and accounts in PostgreSQL: one row per object, its values as jsonb in their wire form,
// with a revision that every replace raises. Every thread works through a connection of its own; a connection
// that fails is dropped, so the next call connects afresh and the server serves again once the database is back.
class PostgresStore {
public:
    PostgresStore() = delete;

    static constexpr int statementTimeoutMs = 5000;

    // libpq "key=value" connection options (host, port, dbname, user, ...); sessions unused for longer than
    // the lifetime end.
    static void configure(const QString& connectionOptions, int sessionLifetimeDays);
    // Connects the calling thread and makes the tables and indexes when they are missing.
    static std::optional<Error> prepare();

    struct Stored {
        QByteArray values;  // a JSON object of wire-form values
        qint64 revision = 0;
        QString owner;  // the user id of its creator; empty for objects from before owners were kept
    };

    // values: a JSON object of wire-form values, already checked. The object starts at revision 1; an
    // identifier that is taken gives RevisionConflict.
    static std::optional<Error> insertObject(const QString& className, const QString& objectId, const QString& owner,
                                             const QByteArray& values);
    static std::optional<Stored> fetchObject(const QString& className, const QString& objectId,
                                             std::optional<Error>& error);
    // Replaces the values only while the stored revision is still the one given (RevisionConflict otherwise,
    // ObjectNotFound when it has gone) and gives the new revision.
    static std::optional<qint64> replaceObject(const QString& className, const QString& objectId,
                                               const QByteArray& values, qint64 revision, std::optional<Error>& error);
    // Deletes the object only while the stored revision is still the one given, as replaceObject.
    static std::optional<Error> deleteObject(const QString& className, const QString& objectId, qint64 revision);
    // What a change at a revision that is no longer the stored one gives.
    static Error conflict();

    struct Found {
        QString objectId;
        QByteArray values;  // a compact JSON object of wire-form values
        qint64 revision = 0;
    };
    // Which objects of a find the caller may read: an SQL condition on the row with its values (one "?" each).
    struct Readable {
        QString condition;
        QList<QByteArray> bindings;
    };
    // A page of a find: the objects that follow the position after in the find's order (from its start when
    // after is empty), at most maximumCount of them and at most maximumBytes as sizeOf measures them, but always
    // one when there is one.
    struct Page {
        QByteArray after;
        int maximumCount = 0;
        qsizetype maximumBytes = 0;
        std::function<qsizetype(const Found&)> sizeOf;
    };
    // next is the position after the page when objects beyond it are found, else empty. A position that no find
    // of the same order gave is invalidPosition().
    static QList<Found> findObjects(const QString& className, const QList<backend::Query::Constraint>& constraints,
                                    const std::optional<QString>& orderKey, const Readable& readable, const Page& page,
                                    QByteArray& next, std::optional<Error>& error);
    static Error invalidPosition();

    // Fails with UsernameTaken when the name has an account already.
    static std::optional<Error> insertAccount(const QString& userId, const QString& username,
                                              const QByteArray& passwordHash);
    struct Account {
        QString userId;
        QByteArray passwordHash;
    };
    static std::optional<Account> account(const QString& username, std::optional<Error>& error);

    // Keeps a new session; the user's ended and oldest sessions beyond a few dozen go.
    static std::optional<Error> insertSession(const QByteArray& tokenHash, const QString& userId);
    // Fails with InvalidSessionToken when there is no such session.
    static std::optional<Error> deleteSession(const QByteArray& tokenHash);
    struct SessionUser {
        QString userId;
        QString username;
    };
    // Nothing, and no error, when there is no such session or it has ended; a use keeps it alive.
    static std::optional<SessionUser> sessionUser(const QByteArray& tokenHash, std::optional<Error>& error);

    // How failed log-ins of an address hold back its next tries.
    struct LoginPace {
        int freeFailures = 0;
        int windowSeconds = 0;
        int firstPaceSeconds = 0;
        int longestPaceSeconds = 0;
    };
    // Whether the address may try a log-in now: always while its failures in the window are below the allowance;
    // beyond, once a pace, which this try takes at once so that tries sent together cannot all get through.
    static bool takeLoginTry(const QString& addressKey, const LoginPace& pace, std::optional<Error>& error);
    // One more failure of the address; counts older than the window start again.
    static std::optional<Error> countLoginFailure(const QString& addressKey, int windowSeconds);
};

}  // namespace server
