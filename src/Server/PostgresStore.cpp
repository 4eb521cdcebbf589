#include "Server/PostgresStore.h"

#include "Platform/Backend/WireFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <functional>

namespace server {

using backend::Query;

namespace {

struct Configuration {
    QMutex mutex;
    QString connectionOptions;
};

Configuration& configuration()
{
    static Configuration instance;
    return instance;
}

const char* const schema[] = {
    // Quiet about what exists already; several servers may start at once on one database.
    "SET client_min_messages = warning",
    "SELECT pg_advisory_xact_lock(7419305)",
    "CREATE TABLE IF NOT EXISTS objects (seq bigserial PRIMARY KEY, id text NOT NULL UNIQUE, "
    "class_name text NOT NULL, data jsonb NOT NULL, created_at timestamptz NOT NULL DEFAULT now(), "
    "updated_at timestamptz NOT NULL DEFAULT now())",
    "CREATE INDEX IF NOT EXISTS objects_by_class ON objects (class_name, seq)",
    // Equal-to and contains-all are containment tests on the values, which this index answers.
    "CREATE INDEX IF NOT EXISTS objects_by_values ON objects USING gin (data jsonb_path_ops)",
    "CREATE TABLE IF NOT EXISTS accounts (id text PRIMARY KEY, username text NOT NULL UNIQUE, "
    "password_hash text NOT NULL, created_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE IF NOT EXISTS sessions (token_hash text PRIMARY KEY, "
    "user_id text NOT NULL REFERENCES accounts (id) ON DELETE CASCADE, created_at timestamptz NOT NULL DEFAULT now())",
};

const QString unavailableMessage = QStringLiteral("The database cannot be reached; try again later.");

// The detail goes to the server's log only: callers learn that the database failed, not how.
Error unavailable(const QString& what, const QSqlError& sqlError)
{
    qWarning().noquote() << what + ":" << sqlError.text();
    return Error(Error::Code::StoreUnavailable, unavailableMessage);
}

bool execute(QSqlQuery& query, const QString& statement, const QVariantList& bindings = {})
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant& binding : bindings)
        query.addBindValue(binding);
    return query.exec();
}

std::optional<QSqlError> createSchema(QSqlDatabase& db)
{
    if (!db.transaction())
        return db.lastError();
    QSqlQuery query(db);
    for (const char* statement : schema) {
        if (!query.exec(QString::fromLatin1(statement))) {
            const QSqlError failure = query.lastError();
            db.rollback();
            return failure;
        }
    }
    if (!db.commit())
        return db.lastError();
    return std::nullopt;
}

// The calling thread's open connection; wasOpen tells whether it had been opened by an earlier call.
std::optional<QSqlDatabase> connection(std::optional<Error>& error, bool& wasOpen)
{
    const QString name = QStringLiteral("tovra-server-%1").arg(quintptr(QThread::currentThreadId()), 0, 16);
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    wasOpen = db.isOpen();
    if (wasOpen)
        return db;
    {
        Configuration& config = configuration();
        QMutexLocker lock(&config.mutex);
        db.setConnectOptions(config.connectionOptions);
    }
    if (!db.open()) {
        error = unavailable(QStringLiteral("Unable to connect to the database"), db.lastError());
        return std::nullopt;
    }
    if (const auto failure = createSchema(db)) {
        db.close();
        error = unavailable(QStringLiteral("Unable to prepare the database"), *failure);
        return std::nullopt;
    }
    return db;
}

// Runs the statements of one operation. It gives false with the failing statement's error; an outcome such as
// "not found" is an Error it sets while still giving true.
using Operation = std::function<bool(QSqlDatabase& db, QSqlError& failure)>;

// A failure closes the connection. One on a connection opened by an earlier call runs once more on a new one:
// the database may have restarted since, and a statement sent to a server that has gone never took effect.
std::optional<Error> run(const QString& what, const Operation& operation)
{
    for (int attempt = 0;; ++attempt) {
        std::optional<Error> error;
        bool wasOpen = false;
        auto db = connection(error, wasOpen);
        if (!db)
            return error;
        QSqlError failure;
        if (operation(*db, failure))
            return std::nullopt;
        db->close();
        if (!wasOpen || attempt > 0)
            return unavailable(what, failure);
    }
}

Error objectNotFound(const QString& className, const QString& objectId)
{
    return Error(Error::Code::ObjectNotFound,
                 QStringLiteral("No object of class %1 has the identifier %2.").arg(className, objectId));
}

// Runs a statement that changes the one object it names; no row changed means there was no such object.
std::optional<Error> changeOneObject(const QString& what, const QString& statement, const QVariantList& bindings,
                                     const QString& className, const QString& objectId)
{
    std::optional<Error> outcome;
    const auto error = run(what, [&](QSqlDatabase& db, QSqlError& failure) {
        QSqlQuery query(db);
        if (!execute(query, statement, bindings)) {
            failure = query.lastError();
            return false;
        }
        if (query.numRowsAffected() == 0)
            outcome = objectNotFound(className, objectId);
        return true;
    });
    return error ? error : outcome;
}

Error invalidSession()
{
    return Error(Error::Code::InvalidSessionToken, QStringLiteral("The session token is not valid."));
}

QString jsonText(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1));
}

QString containment(const QString& key, const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Compact));
}

// One constraint as an SQL condition on the row, its values appended to the bindings in order.
QString condition(const Query::Constraint& constraint, QVariantList& bindings)
{
    const QJsonValue wire = backend::WireFormat::encode(constraint.value);
    switch (constraint.kind) {
    case Query::Constraint::Kind::EqualTo:
        if (constraint.value.isNull()) {
            bindings << constraint.key << constraint.key;
            return QStringLiteral("(data -> ?::text IS NULL OR data -> ?::text = 'null'::jsonb)");
        }
        // The containment narrows through the index; the equality then keeps only whole, equal values.
        bindings << containment(constraint.key, wire) << constraint.key << jsonText(wire);
        return QStringLiteral("data @> ?::jsonb AND data -> ?::text = ?::jsonb");
    case Query::Constraint::Kind::GreaterThanOrEqualTo:
        bindings << constraint.key << jsonText(wire.toObject().value(QStringLiteral("date")));
        return QStringLiteral("data -> ?::text -> 'date' >= ?::jsonb");
    case Query::Constraint::Kind::ContainsAll: {
        bindings << containment(constraint.key, wire);
        QString sql = QStringLiteral("data @> ?::jsonb");
        // Containment lets a list element hold a longer list; an element that is a list must match whole.
        const QJsonArray elements = wire.toArray();
        if (std::any_of(elements.begin(), elements.end(), [](const QJsonValue& element) { return element.isArray(); })) {
            bindings << jsonText(wire) << constraint.key;
            sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM jsonb_array_elements(?::jsonb) w WHERE NOT EXISTS "
                                  "(SELECT 1 FROM jsonb_array_elements(CASE WHEN jsonb_typeof(data -> ?::text) = "
                                  "'array' THEN data -> ?::text ELSE '[]'::jsonb END) h WHERE h.value = w.value))");
            bindings << constraint.key;
        }
        return sql;
    }
    }
    return QStringLiteral("false");
}

// Ascending as the embedded store orders: missing and null first, then numbers and dates by value, then texts
// and lists by their bytes; ties in the order of creation.
QString ordering(const QString& key, QVariantList& bindings)
{
    for (int i = 0; i < 6; ++i)
        bindings << key;
    return QStringLiteral(
        " ORDER BY CASE jsonb_typeof(data -> ?::text) WHEN 'object' THEN 1 WHEN 'string' THEN 2 WHEN 'array' THEN 2 "
        "ELSE 0 END, COALESCE((data -> ?::text ->> 'int')::numeric, (data -> ?::text ->> 'date')::numeric, "
        "(data -> ?::text ->> 'double')::numeric), CASE jsonb_typeof(data -> ?::text) WHEN 'object' THEN NULL "
        "ELSE data ->> ?::text END COLLATE \"C\", seq");
}

}  // namespace

void PostgresStore::configure(const QString& connectionOptions)
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    config.connectionOptions = connectionOptions;
}

std::optional<Error> PostgresStore::prepare()
{
    return run(QStringLiteral("Unable to prepare the database"),
               [](QSqlDatabase&, QSqlError&) { return true; });
}

std::optional<Error> PostgresStore::insertObject(const QString& className, const QString& objectId,
                                                 const QByteArray& values)
{
    return run(QStringLiteral("Unable to create an object"), [&](QSqlDatabase& db, QSqlError& failure) {
        QSqlQuery query(db);
        if (execute(query, QStringLiteral("INSERT INTO objects (id, class_name, data) VALUES (?, ?, ?::jsonb)"),
                    {objectId, className, QString::fromUtf8(values)}))
            return true;
        failure = query.lastError();
        return false;
    });
}

std::optional<Error> PostgresStore::replaceObject(const QString& className, const QString& objectId,
                                                  const QByteArray& values)
{
    return changeOneObject(QStringLiteral("Unable to save an object"),
                           QStringLiteral("UPDATE objects SET data = ?::jsonb, updated_at = now() WHERE id = ? AND class_name = ?"),
                           {QString::fromUtf8(values), objectId, className}, className, objectId);
}

std::optional<Error> PostgresStore::deleteObject(const QString& className, const QString& objectId)
{
    return changeOneObject(QStringLiteral("Unable to delete an object"),
                           QStringLiteral("DELETE FROM objects WHERE id = ? AND class_name = ?"), {objectId, className},
                           className, objectId);
}

std::optional<QByteArray> PostgresStore::fetchObject(const QString& className, const QString& objectId,
                                                     std::optional<Error>& error)
{
    std::optional<QByteArray> values;
    error = run(QStringLiteral("Unable to read an object"), [&](QSqlDatabase& db, QSqlError& failure) {
        QSqlQuery query(db);
        if (!execute(query, QStringLiteral("SELECT data::text FROM objects WHERE id = ? AND class_name = ?"),
                     {objectId, className})) {
            failure = query.lastError();
            return false;
        }
        if (query.next())
            values = query.value(0).toString().toUtf8();
        return true;
    });
    if (!error && !values)
        error = objectNotFound(className, objectId);
    return error ? std::nullopt : values;
}

QList<PostgresStore::Found> PostgresStore::findObjects(const QString& className,
                                                       const QList<Query::Constraint>& constraints,
                                                       const std::optional<QString>& orderKey,
                                                       std::optional<Error>& error)
{
    QString sql = QStringLiteral("SELECT id, data::text FROM objects WHERE class_name = ?");
    QVariantList bindings{className};
    for (const Query::Constraint& constraint : constraints)
        sql += " AND " + condition(constraint, bindings);
    sql += orderKey ? ordering(*orderKey, bindings) : QStringLiteral(" ORDER BY seq");

    QList<Found> found;
    error = run(QStringLiteral("Unable to find objects"), [&](QSqlDatabase& db, QSqlError& failure) {
        found.clear();
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!execute(query, sql, bindings)) {
            failure = query.lastError();
            return false;
        }
        while (query.next())
            found.append({query.value(0).toString(), query.value(1).toString().toUtf8()});
        return true;
    });
    return error ? QList<Found>() : found;
}

std::optional<Error> PostgresStore::insertAccount(const QString& userId, const QString& username,
                                                  const QByteArray& passwordHash)
{
    std::optional<Error> outcome;
    const auto error = run(QStringLiteral("Unable to sign up"), [&](QSqlDatabase& db, QSqlError& failure) {
        QSqlQuery query(db);
        if (!execute(query,
                     QStringLiteral("INSERT INTO accounts (id, username, password_hash) VALUES (?, ?, ?) "
                                    "ON CONFLICT (username) DO NOTHING"),
                     {userId, username, QString::fromLatin1(passwordHash)})) {
            failure = query.lastError();
            return false;
        }
        if (query.numRowsAffected() == 0)
            outcome = Error(Error::Code::UsernameTaken, QStringLiteral("Account already exists for this username."));
        return true;
    });
    return error ? error : outcome;
}

std::optional<PostgresStore::Account> PostgresStore::account(const QString& username, std::optional<Error>& error)
{
    std::optional<Account> found;
    error = run(QStringLiteral("Unable to log in"), [&](QSqlDatabase& db, QSqlError& failure) {
        QSqlQuery query(db);
        if (!execute(query, QStringLiteral("SELECT id, password_hash FROM accounts WHERE username = ?"), {username})) {
            failure = query.lastError();
            return false;
        }
        if (query.next())
            found = Account{query.value(0).toString(), query.value(1).toString().toLatin1()};
        return true;
    });
    return error ? std::nullopt : found;
}

std::optional<Error> PostgresStore::insertSession(const QByteArray& tokenHash, const QString& userId)
{
    return run(QStringLiteral("Unable to keep the session"), [&](QSqlDatabase& db, QSqlError& failure) {
        QSqlQuery query(db);
        if (execute(query, QStringLiteral("INSERT INTO sessions (token_hash, user_id) VALUES (?, ?)"),
                    {QString::fromLatin1(tokenHash.toHex()), userId}))
            return true;
        failure = query.lastError();
        return false;
    });
}

std::optional<Error> PostgresStore::deleteSession(const QByteArray& tokenHash)
{
    std::optional<Error> outcome;
    const auto error = run(QStringLiteral("Unable to end the session"), [&](QSqlDatabase& db, QSqlError& failure) {
        QSqlQuery query(db);
        if (!execute(query, QStringLiteral("DELETE FROM sessions WHERE token_hash = ?"),
                     {QString::fromLatin1(tokenHash.toHex())})) {
            failure = query.lastError();
            return false;
        }
        if (query.numRowsAffected() == 0)
            outcome = invalidSession();
        return true;
    });
    return error ? error : outcome;
}

std::optional<PostgresStore::SessionUser> PostgresStore::sessionUser(const QByteArray& tokenHash,
                                                                     std::optional<Error>& error)
{
    std::optional<SessionUser> found;
    error = run(QStringLiteral("Unable to read the session"), [&](QSqlDatabase& db, QSqlError& failure) {
        QSqlQuery query(db);
        if (!execute(query,
                     QStringLiteral("SELECT a.id, a.username FROM sessions s JOIN accounts a ON a.id = s.user_id "
                                    "WHERE s.token_hash = ?"),
                     {QString::fromLatin1(tokenHash.toHex())})) {
            failure = query.lastError();
            return false;
        }
        if (query.next())
            found = SessionUser{query.value(0).toString(), query.value(1).toString()};
        return true;
    });
    return error ? std::nullopt : found;
}

}  // namespace server
