#include "Server/PostgresStore.h"

#include "Platform/Backend/WireFormat.h"
#include "Server/FailureLog.h"
#include "Server/PostgresConnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThreadStorage>

#include <algorithm>
#include <functional>
#include <memory>

namespace server {

using backend::Query;

namespace {

struct Configuration {
    QMutex mutex;
    QString connectionOptions;
    int sessionLifetimeDays = 30;
};

Configuration& configuration()
{
    static Configuration instance;
    return instance;
}

int sessionLifetimeDays()
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    return config.sessionLifetimeDays;
}

// A user keeps at most this many sessions; a new one ends the least recently used beyond them.
constexpr int sessionsPerUser = 50;

const char* const schema[] = {
    // Quiet about what exists already; several servers may start at once on one database.
    "SET client_min_messages = warning",
    "BEGIN",
    "SELECT pg_advisory_xact_lock(7419305)",
    "CREATE TABLE IF NOT EXISTS objects (seq bigserial PRIMARY KEY, id text NOT NULL UNIQUE, "
    "class_name text NOT NULL, data jsonb NOT NULL, created_at timestamptz NOT NULL DEFAULT now(), "
    "updated_at timestamptz NOT NULL DEFAULT now())",
    // Objects of earlier servers start at revision 1 and have no known creator. Looked up first: an ALTER
    // TABLE locks out every reader, even when it has nothing to do.
    "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
    "AND table_name = 'objects' AND column_name = 'owner') THEN "
    "ALTER TABLE objects ADD COLUMN revision bigint NOT NULL DEFAULT 1, ADD COLUMN owner text; END IF; END $$",
    "CREATE INDEX IF NOT EXISTS objects_by_class ON objects (class_name, seq)",
    "CREATE INDEX IF NOT EXISTS objects_by_owner ON objects (class_name, owner, seq)",
    // Equal-to and contains-all are containment tests on the values, which this index answers.
    "CREATE INDEX IF NOT EXISTS objects_by_values ON objects USING gin (data jsonb_path_ops)",
    "CREATE TABLE IF NOT EXISTS accounts (id text PRIMARY KEY, username text NOT NULL UNIQUE, "
    "password_hash text NOT NULL, created_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE IF NOT EXISTS sessions (token_hash text PRIMARY KEY, "
    "user_id text NOT NULL REFERENCES accounts (id) ON DELETE CASCADE, created_at timestamptz NOT NULL DEFAULT now())",
    "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
    "AND table_name = 'sessions' AND column_name = 'used_at') THEN "
    "ALTER TABLE sessions ADD COLUMN used_at timestamptz NOT NULL DEFAULT now(); END IF; END $$",
    "CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions (user_id, used_at)",
    "CREATE INDEX IF NOT EXISTS sessions_by_use ON sessions (used_at)",
    "CREATE TABLE IF NOT EXISTS login_failures (address text PRIMARY KEY, failures integer NOT NULL, "
    "last_failed_at timestamptz NOT NULL DEFAULT now(), next_try_at timestamptz NOT NULL DEFAULT now())",
    "CREATE INDEX IF NOT EXISTS login_failures_by_age ON login_failures (last_failed_at)",
    "COMMIT",
};

const QString unavailableMessage = QStringLiteral("The database cannot be reached; try again later.");

// The detail goes to the server's log only: callers learn that the database failed, not how.
Error unavailable(const QString& what, const PostgresConnection::Failure& failure)
{
    FailureLog::report(what, failure.message);
    if (failure.timedOut())
        return Error(Error::Code::ServerBusy, QStringLiteral("The request took too long; try again later."));
    return Error(Error::Code::StoreUnavailable, unavailableMessage);
}

// The calling thread's connection, made when it has none that works; wasOpen tells whether an earlier call
// made it.
PostgresConnection* connection(std::optional<Error>& error, bool& wasOpen)
{
    static QThreadStorage<std::shared_ptr<PostgresConnection>> connections;
    std::shared_ptr<PostgresConnection>& held = connections.localData();
    wasOpen = held && held->isOk();
    if (wasOpen)
        return held.get();
    QString options;
    {
        Configuration& config = configuration();
        QMutexLocker lock(&config.mutex);
        options = config.connectionOptions;
    }
    PostgresConnection::Failure failure;
    held = PostgresConnection::open(options, PostgresStore::statementTimeoutMs, failure);
    if (!held) {
        error = unavailable(QStringLiteral("Unable to connect to the database"), failure);
        return nullptr;
    }
    for (const char* statement : schema) {
        if (!held->exec(statement, {}, failure)) {
            held.reset();
            error = unavailable(QStringLiteral("Unable to prepare the database"), failure);
            return nullptr;
        }
    }
    return held.get();
}

// Runs the statements of one operation. It gives false with the failing statement's failure; an outcome such
// as "not found" is an Error it sets while still giving true.
using Operation = std::function<bool(PostgresConnection& db, PostgresConnection::Failure& failure)>;

// A lost connection that an earlier call opened runs the operation once more on a new one: the database may
// have restarted since, and a statement sent to a server that has gone never took effect.
std::optional<Error> run(const QString& what, const Operation& operation)
{
    for (int attempt = 0;; ++attempt) {
        std::optional<Error> error;
        bool wasOpen = false;
        PostgresConnection* db = connection(error, wasOpen);
        if (!db)
            return error;
        PostgresConnection::Failure failure;
        if (operation(*db, failure))
            return std::nullopt;
        if (failure.connectionLost())
            db->close();
        if (!failure.connectionLost() || !wasOpen || attempt > 0)
            return unavailable(what, failure);
    }
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// The statement with each "?" numbered as a parameter: $1, $2, ...
QByteArray numbered(const QString& statement)
{
    QByteArray result;
    int next = 0;
    for (const char c : statement.toUtf8()) {
        if (c == '?')
            result += "$" + QByteArray::number(++next);
        else
            result += c;
    }
    return result;
}

Error objectNotFound(const QString& className, const QString& objectId)
{
    return Error(Error::Code::ObjectNotFound,
                 QStringLiteral("No object of class %1 has the identifier %2.").arg(className, objectId));
}

// Runs a statement that changes the one object it names while it is at the revision given; no row changed
// means that the object changed meanwhile or has gone.
std::optional<qint64> changeOneObject(const QString& what, const char* statement, const QList<QByteArray>& bindings,
                                      const QString& className, const QString& objectId, std::optional<Error>& error)
{
    std::optional<qint64> revision;
    std::optional<Error> outcome;
    error = run(what, [&](PostgresConnection& db, PostgresConnection::Failure& failure) {
        const auto changed = db.exec(statement, bindings, failure);
        if (!changed)
            return false;
        if (changed->rows() > 0) {
            revision = changed->value(0, 0).toLongLong();
            return true;
        }
        const auto exists = db.exec("SELECT 1 FROM objects WHERE id = $1 AND class_name = $2",
                                    {utf8(objectId), utf8(className)}, failure);
        if (!exists)
            return false;
        outcome = exists->rows() > 0 ? PostgresStore::conflict() : objectNotFound(className, objectId);
        return true;
    });
    if (!error)
        error = outcome;
    return error ? std::nullopt : revision;
}

Error invalidSession()
{
    return Error(Error::Code::InvalidSessionToken, QStringLiteral("The session token is not valid."));
}

QByteArray jsonText(const QJsonValue& value)
{
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
}

QByteArray containment(const QString& key, const QJsonValue& value)
{
    return QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Compact);
}

// A JSON text as PostgreSQL writes jsonb, with a space after each ':' and ',', without those spaces: outside
// strings, jsonb's text has no other white space.
QByteArray compactJson(QByteArrayView text)
{
    QByteArray compact(text.size(), Qt::Uninitialized);
    char* out = compact.data();
    bool inString = false;
    for (const char* in = text.data(), *end = in + text.size(); in != end; ++in) {
        if (inString) {
            if (*in == '\\' && in + 1 != end)
                *out++ = *in++;
            else if (*in == '"')
                inString = false;
        } else if (*in == ' ') {
            continue;
        } else if (*in == '"') {
            inString = true;
        }
        *out++ = *in;
    }
    compact.truncate(out - compact.constData());
    return compact;
}

// One constraint as an SQL condition on the row, its values appended to the bindings in order.
QString condition(const Query::Constraint& constraint, QList<QByteArray>& bindings)
{
    const QJsonValue wire = backend::WireFormat::encode(constraint.value);
    const QByteArray key = utf8(constraint.key);
    switch (constraint.kind) {
    case Query::Constraint::Kind::EqualTo:
        if (constraint.value.isNull()) {
            bindings << key << key;
            return QStringLiteral("(data -> ?::text IS NULL OR data -> ?::text = 'null'::jsonb)");
        }
        // The containment narrows through the index; the equality then keeps only whole, equal values.
        bindings << containment(constraint.key, wire) << key << jsonText(wire);
        return QStringLiteral("data @> ?::jsonb AND data -> ?::text = ?::jsonb");
    case Query::Constraint::Kind::GreaterThanOrEqualTo:
        bindings << key << jsonText(wire.toObject().value(QStringLiteral("date")));
        return QStringLiteral("data -> ?::text -> 'date' >= ?::jsonb");
    case Query::Constraint::Kind::ContainsAll: {
        bindings << containment(constraint.key, wire);
        QString sql = QStringLiteral("data @> ?::jsonb");
        // Containment lets a list element hold a longer list; an element that is a list must match whole.
        const QJsonArray elements = wire.toArray();
        if (std::any_of(elements.begin(), elements.end(), [](const QJsonValue& element) { return element.isArray(); })) {
            bindings << jsonText(wire) << key;
            sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM jsonb_array_elements(?::jsonb) w WHERE NOT EXISTS "
                                  "(SELECT 1 FROM jsonb_array_elements(CASE WHEN jsonb_typeof(data -> ?::text) = "
                                  "'array' THEN data -> ?::text ELSE '[]'::jsonb END) h WHERE h.value = w.value))");
            bindings << key;
        }
        return sql;
    }
    }
    return QStringLiteral("false");
}

// A find's order, ascending as Query::orderByAscending has it (and the embedded store's index gives): no order
// value (missing, null, a list, NaN), then numbers and dates by value, then texts by their UTF-8 bytes; ties in
// the order of creation. Written as a row of plain columns (k_rank, k_nn, k_num, k_text, seq), so that a page can
// start right after a position in it, wherever objects came or went since the page before. Only the sequence
// number and these columns go through the sort: the order value is taken from the values once per row (the
// OFFSET 0 keeps the planner from writing it out at each use), and the values travel only with the page's rows.
QString orderedPositions(const QString& selection, const QString& key, QList<QByteArray>& bindings)
{
    bindings.prepend(utf8(key));
    return QStringLiteral(
               "SELECT seq, k_rank, (k_num IS NULL)::int AS k_nn, COALESCE(k_num, 0) AS k_num, "
               "COALESCE(k_text, '') AS k_text FROM (SELECT seq, "
               "CASE WHEN jsonb_typeof(v) = 'string' THEN 2 WHEN jsonb_typeof(v) = 'object' AND (v ->> 'double') IS "
               "DISTINCT FROM 'NaN' THEN 1 ELSE 0 END AS k_rank, "
               "CASE WHEN jsonb_typeof(v) = 'object' THEN COALESCE((v ->> 'int')::numeric, (v ->> 'date')::numeric, "
               "NULLIF(v ->> 'double', 'NaN')::numeric) END AS k_num, "
               "CASE WHEN jsonb_typeof(v) = 'string' THEN v #>> '{}' END AS k_text "
               "FROM (SELECT seq, data -> ?::text AS v FROM objects WHERE ") +
           selection + QStringLiteral(" OFFSET 0) AS valued) AS ranked");
}

// A position in a find's order, as a page's continuation carries it: the order columns of the last object of
// the page, in base64url of a JSON list ([seq] when the find has no order).
QByteArray positionText(const PostgresConnection::Result& row, bool ordered)
{
    QJsonArray position;
    if (ordered) {
        position = {row.value(0, 3).toInt(), row.value(0, 4).toInt(), QString::fromLatin1(row.value(0, 5)),
                    QString::fromUtf8(row.value(0, 6))};
    }
    position.append(QString::fromLatin1(row.value(0, ordered ? 7 : 3)));
    return QJsonDocument(position).toJson(QJsonDocument::Compact).toBase64(QByteArray::Base64UrlEncoding |
                                                                             QByteArray::OmitTrailingEquals);
}

// At least positionText(row, ordered).size(), and cheap: each byte of the text written as JSON's longest escape.
qsizetype positionBound(const PostgresConnection::Result& row, bool ordered)
{
    const qsizetype json = ordered ? 16 + row.view(0, 5).size() + 6 * row.view(0, 6).size() + row.view(0, 7).size()
                                   : 4 + row.view(0, 3).size();
    return (json + 2) / 3 * 4;
}

// The bindings of a position that positionText gave for a find of the same kind; nothing for any other text.
std::optional<QList<QByteArray>> positionBindings(const QByteArray& text, bool ordered)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QJsonArray position = QJsonDocument::fromJson(*decoded).array();
    static const QRegularExpression seq(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral("-?([0-9]{1,1000}(\\.[0-9]{1,1000})?|Infinity)")));
    if (position.size() != (ordered ? 5 : 1) || !seq.match(position.last().toString()).hasMatch())
        return std::nullopt;
    if (!ordered)
        return QList<QByteArray>{position[0].toString().toLatin1()};
    const int rank = position[0].toInt(-1);
    const int valueless = position[1].toInt(-1);
    if (rank < 0 || rank > 2 || valueless < 0 || valueless > 1 || !position[2].isString() || !position[3].isString() ||
        !number.match(position[2].toString()).hasMatch())
        return std::nullopt;
    return QList<QByteArray>{QByteArray::number(rank), QByteArray::number(valueless), position[2].toString().toLatin1(),
                             utf8(position[3].toString()), position[4].toString().toLatin1()};
}

}  // namespace

void PostgresStore::configure(const QString& connectionOptions, int sessionLifetimeDays)
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    config.connectionOptions = connectionOptions;
    config.sessionLifetimeDays = sessionLifetimeDays;
}

std::optional<Error> PostgresStore::prepare()
{
    return run(QStringLiteral("Unable to prepare the database"),
               [](PostgresConnection&, PostgresConnection::Failure&) { return true; });
}

std::optional<Error> PostgresStore::insertObject(const QString& className, const QString& objectId,
                                                 const QString& owner, const QByteArray& values)
{
    bool taken = false;
    const std::optional<Error> error =
        run(QStringLiteral("Unable to create an object"), [&](PostgresConnection& db, PostgresConnection::Failure& failure) {
            const auto inserted = db.exec("INSERT INTO objects (id, class_name, owner, data) "
                                          "VALUES ($1, $2, $3, $4::jsonb) ON CONFLICT (id) DO NOTHING",
                                          {utf8(objectId), utf8(className), utf8(owner), values}, failure);
            taken = inserted && inserted->affected() == 0;
            return inserted.has_value();
        });
    return taken ? std::optional<Error>(conflict()) : error;
}

std::optional<PostgresStore::Stored> PostgresStore::fetchObject(const QString& className, const QString& objectId,
                                                                std::optional<Error>& error)
{
    std::optional<Stored> stored;
    error = run(QStringLiteral("Unable to read an object"), [&](PostgresConnection& db, PostgresConnection::Failure& failure) {
        const auto found = db.exec("SELECT data::text, revision, COALESCE(owner, '') FROM objects "
                                   "WHERE id = $1 AND class_name = $2",
                                   {utf8(objectId), utf8(className)}, failure);
        if (!found)
            return false;
        if (found->rows() > 0)
            stored = Stored{found->value(0, 0), found->value(0, 1).toLongLong(), QString::fromUtf8(found->value(0, 2))};
        return true;
    });
    if (!error && !stored)
        error = objectNotFound(className, objectId);
    return error ? std::nullopt : stored;
}

std::optional<qint64> PostgresStore::replaceObject(const QString& className, const QString& objectId,
                                                   const QByteArray& values, qint64 revision,
                                                   std::optional<Error>& error)
{
    return changeOneObject(QStringLiteral("Unable to save an object"),
                           "UPDATE objects SET data = $1::jsonb, revision = revision + 1, updated_at = now() "
                           "WHERE id = $2 AND class_name = $3 AND revision = $4 RETURNING revision",
                           {values, utf8(objectId), utf8(className), QByteArray::number(revision)}, className, objectId,
                           error);
}

std::optional<Error> PostgresStore::deleteObject(const QString& className, const QString& objectId, qint64 revision)
{
    std::optional<Error> error;
    changeOneObject(QStringLiteral("Unable to delete an object"),
                    "DELETE FROM objects WHERE id = $1 AND class_name = $2 AND revision = $3 RETURNING revision",
                    {utf8(objectId), utf8(className), QByteArray::number(revision)}, className, objectId, error);
    return error;
}

Error PostgresStore::conflict()
{
    return Error(Error::Code::RevisionConflict, QStringLiteral("The object has changed since it was read; read it again."));
}

QList<PostgresStore::Found> PostgresStore::findObjects(const QString& className,
                                                       const QList<Query::Constraint>& constraints,
                                                       const std::optional<QString>& orderKey,
                                                       const Readable& readable, const Page& page, QByteArray& next,
                                                       std::optional<Error>& error)
{
    next.clear();
    const bool ordered = orderKey.has_value();
    std::optional<QList<QByteArray>> after;
    if (!page.after.isEmpty() && !(after = positionBindings(page.after, ordered))) {
        error = invalidPosition();
        return {};
    }
    QString selection = QStringLiteral("class_name = ? AND (") + readable.condition + ")";
    QList<QByteArray> bindings{utf8(className)};
    bindings += readable.bindings;
    for (const Query::Constraint& constraint : constraints)
        selection += " AND " + condition(constraint, bindings);
    QString sql;
    if (ordered) {
        sql = QStringLiteral("SELECT o.id, o.data::text, o.revision, p.k_rank, p.k_nn, p.k_num::text, p.k_text, p.seq "
                             "FROM (SELECT * FROM (") +
              orderedPositions(selection, *orderKey, bindings) + ") AS positions";
        if (after)
            sql += QStringLiteral(" WHERE (k_rank, k_nn, k_num, k_text COLLATE \"C\", seq) > "
                                  "(?::int, ?::int, ?::numeric, ?::text COLLATE \"C\", ?::bigint)");
        sql += QStringLiteral(" ORDER BY k_rank, k_nn, k_num, k_text COLLATE \"C\", seq LIMIT ?) AS p "
                              "JOIN objects o ON o.seq = p.seq "
                              "ORDER BY p.k_rank, p.k_nn, p.k_num, p.k_text COLLATE \"C\", p.seq");
    } else {
        sql = QStringLiteral("SELECT id, data::text, revision, seq FROM objects WHERE ") + selection;
        if (after)
            sql += QStringLiteral(" AND seq > ?::bigint");
        sql += QStringLiteral(" ORDER BY seq LIMIT ?");
    }
    if (after)
        bindings += *after;
    // One row past the page tells whether there are more.
    bindings << QByteArray::number(page.maximumCount + 1);
    const QByteArray statement = numbered(sql);

    QList<Found> found;
    error = run(QStringLiteral("Unable to find objects"), [&](PostgresConnection& db, PostgresConnection::Failure& failure) {
        found.clear();
        next.clear();
        std::optional<PostgresConnection::Result> last;
        qsizetype bytes = 0;
        return db.stream(
            statement.constData(), bindings,
            [&](const PostgresConnection::Result& row) {
                // The row past the page is the last the limit lets through.
                if (found.size() == page.maximumCount) {
                    next = positionText(*last, ordered);
                    return true;
                }
                const QByteArrayView id = row.view(0, 0);
                Found object{QString::fromUtf8(id.data(), id.size()), compactJson(row.view(0, 1)),
                             row.value(0, 2).toLongLong()};
                // The page ends with the position of its last object, so each object counts with its own; the
                // position is written only where its size may matter.
                const qsizetype size = page.sizeOf(object);
                if (bytes + size + positionBound(row, ordered) > page.maximumBytes && !found.isEmpty() &&
                    bytes + size + positionText(row, ordered).size() > page.maximumBytes) {
                    next = positionText(*last, ordered);
                    return false;
                }
                bytes += size;
                found.append(std::move(object));
                last = row;
                return true;
            },
            failure);
    });
    if (error)
        next.clear();
    return error ? QList<Found>() : found;
}

Error PostgresStore::invalidPosition()
{
    return Error(Error::Code::InvalidValue, QStringLiteral("\"continuation\" must be one that a find gave."));
}

std::optional<Error> PostgresStore::insertAccount(const QString& userId, const QString& username,
                                                  const QByteArray& passwordHash)
{
    std::optional<Error> outcome;
    const auto error = run(QStringLiteral("Unable to sign up"), [&](PostgresConnection& db, PostgresConnection::Failure& failure) {
        const auto inserted = db.exec("INSERT INTO accounts (id, username, password_hash) VALUES ($1, $2, $3) "
                                      "ON CONFLICT (username) DO NOTHING",
                                      {utf8(userId), utf8(username), passwordHash}, failure);
        if (!inserted)
            return false;
        if (inserted->affected() == 0)
            outcome = Error(Error::Code::UsernameTaken, QStringLiteral("Account already exists for this username."));
        return true;
    });
    return error ? error : outcome;
}

std::optional<PostgresStore::Account> PostgresStore::account(const QString& username, std::optional<Error>& error)
{
    std::optional<Account> found;
    error = run(QStringLiteral("Unable to log in"), [&](PostgresConnection& db, PostgresConnection::Failure& failure) {
        const auto account = db.exec("SELECT id, password_hash FROM accounts WHERE username = $1", {utf8(username)}, failure);
        if (!account)
            return false;
        if (account->rows() > 0)
            found = Account{QString::fromUtf8(account->value(0, 0)), account->value(0, 1)};
        return true;
    });
    return error ? std::nullopt : found;
}

std::optional<Error> PostgresStore::insertSession(const QByteArray& tokenHash, const QString& userId)
{
    const QByteArray lifetime = QByteArray::number(sessionLifetimeDays()) + " days";
    return run(QStringLiteral("Unable to keep the session"), [&](PostgresConnection& db, PostgresConnection::Failure& failure) {
        return db.exec("INSERT INTO sessions (token_hash, user_id) VALUES ($1, $2)", {tokenHash.toHex(), utf8(userId)},
                       failure) &&
               db.exec("DELETE FROM sessions WHERE used_at < now() - $1::interval", {lifetime}, failure) &&
               db.exec("DELETE FROM sessions WHERE user_id = $1 AND token_hash NOT IN (SELECT token_hash FROM sessions "
                       "WHERE user_id = $1 ORDER BY used_at DESC LIMIT $2)",
                       {utf8(userId), QByteArray::number(sessionsPerUser)}, failure);
    });
}

std::optional<Error> PostgresStore::deleteSession(const QByteArray& tokenHash)
{
    std::optional<Error> outcome;
    const auto error = run(QStringLiteral("Unable to end the session"), [&](PostgresConnection& db, PostgresConnection::Failure& failure) {
        const auto deleted = db.exec("DELETE FROM sessions WHERE token_hash = $1", {tokenHash.toHex()}, failure);
        if (!deleted)
            return false;
        if (deleted->affected() == 0)
            outcome = invalidSession();
        return true;
    });
    return error ? error : outcome;
}

std::optional<PostgresStore::SessionUser> PostgresStore::sessionUser(const QByteArray& tokenHash,
                                                                     std::optional<Error>& error)
{
    const QByteArray lifetime = QByteArray::number(sessionLifetimeDays()) + " days";
    std::optional<SessionUser> found;
    error = run(QStringLiteral("Unable to read the session"), [&](PostgresConnection& db, PostgresConnection::Failure& failure) {
        // A use keeps the session alive; written at most once a minute, so that reads stay reads.
        const auto user = db.exec(
            "WITH live AS (SELECT user_id, used_at FROM sessions WHERE token_hash = $1 AND used_at >= now() - $2::interval), "
            "touched AS (UPDATE sessions SET used_at = now() WHERE token_hash = $1 AND "
            "used_at BETWEEN now() - $2::interval AND now() - interval '1 minute') "
            "SELECT a.id, a.username FROM live JOIN accounts a ON a.id = live.user_id",
            {tokenHash.toHex(), lifetime}, failure);
        if (!user)
            return false;
        if (user->rows() > 0)
            found = SessionUser{QString::fromUtf8(user->value(0, 0)), QString::fromUtf8(user->value(0, 1))};
        return true;
    });
    return error ? std::nullopt : found;
}

bool PostgresStore::takeLoginTry(const QString& addressKey, const LoginPace& pace, std::optional<Error>& error)
{
    const QList<QByteArray> bindings{utf8(addressKey), QByteArray::number(pace.windowSeconds) + " seconds",
                                     QByteArray::number(pace.freeFailures)};
    bool taken = false;
    error = run(QStringLiteral("Unable to count failed log-ins"), [&](PostgresConnection& db, PostgresConnection::Failure& failure) {
        // The turn is taken by the update of the row, which one try at a time holds.
        const auto turn = db.exec(
            "UPDATE login_failures SET next_try_at = now() + least($4::float8 * power(2, failures - $3::integer), "
            "$5::float8) * interval '1 second' WHERE address = $1 AND last_failed_at > now() - $2::interval "
            "AND failures >= $3::integer AND next_try_at <= now() RETURNING 1",
            bindings + QList<QByteArray>{QByteArray::number(pace.firstPaceSeconds), QByteArray::number(pace.longestPaceSeconds)},
            failure);
        if (!turn)
            return false;
        if (turn->rows() > 0) {
            taken = true;
            return true;
        }
        const auto held = db.exec("SELECT 1 FROM login_failures WHERE address = $1 AND last_failed_at > now() - $2::interval "
                                  "AND failures >= $3::integer",
                                  bindings, failure);
        if (!held)
            return false;
        taken = held->rows() == 0;
        return true;
    });
    return !error && taken;
}

std::optional<Error> PostgresStore::countLoginFailure(const QString& addressKey, int windowSeconds)
{
    const QByteArray window = QByteArray::number(windowSeconds) + " seconds";
    return run(QStringLiteral("Unable to count failed log-ins"), [&](PostgresConnection& db, PostgresConnection::Failure& failure) {
        return db.exec("INSERT INTO login_failures (address, failures) VALUES ($1, 1) ON CONFLICT (address) DO UPDATE "
                       "SET failures = CASE WHEN login_failures.last_failed_at > now() - $2::interval "
                       "THEN login_failures.failures + 1 ELSE 1 END, last_failed_at = now()",
                       {utf8(addressKey), window}, failure) &&
               db.exec("DELETE FROM login_failures WHERE last_failed_at < now() - $1::interval", {window}, failure);
    });
}

}  // namespace server
