/*
 * Routes API requests under v1. Every request first passes the client check; then the path picks
 * object routes under classes, sign-up, log-in, log-out or the current user. Object routes find
 * the caller from the session token, check values and permissions through RequestChecks and
 * ObjectAccess, and write through PostgresStore. Replaces and deletes are conditional on the
 * revision just read and retry on conflicts. Finds copy the store's stored texts straight into the
 * reply body instead of rebuilding JSON.
 */
#include "Server/ApiRoutes.h"

#include "Platform/Backend/JsonReader.h"
#include "Platform/Backend/NameCheck.h"
#include "Platform/Backend/ObjectId.h"
#include "Platform/Backend/Store.h"
#include "Platform/Backend/WireFormat.h"
#include "Server/Accounts.h"
#include "Server/ObjectAccess.h"
#include "Server/PostgresStore.h"
#include "Server/RequestChecks.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace server {

using backend::JsonReader;
using backend::NameCheck;
using backend::Query;
using backend::Value;
using backend::WireFormat;

namespace {

const QString valuesKey = QStringLiteral("values");

ApiReply invalid(Error::Code code, const QString& message)
{
    return ApiReply::failure(Error(code, message));
}

// The checked "values" of a body, in the wire form the store keeps.
std::optional<QByteArray> storableValues(const QString& className, const QJsonObject& body, std::optional<Error>& error)
{
    // Values are decoded from the wire form, checked, then re-encoded compactly. What gets
    // size-checked and stored is therefore this encoding, not the client's text.
    const auto values = WireFormat::decodeValues(body.value(valuesKey));
    if (!values) {
        error = Error(Error::Code::InvalidValue, QStringLiteral("\"values\" must be an object of values in the wire form."));
        return std::nullopt;
    }
    if ((error = RequestChecks::checkValues(*values)))
        return std::nullopt;
    QByteArray stored = QJsonDocument(WireFormat::encode(*values)).toJson(QJsonDocument::Compact);
    if ((error = RequestChecks::checkStoredSize(className, stored)))
        return std::nullopt;
    return stored;
}

// The values are parsed back from the stored compact text to nest them as an object.
QJsonObject objectJson(const QString& objectId, qint64 revision, const QByteArray& values)
{
    return QJsonObject{{QStringLiteral("objectId"), objectId},
                       {QStringLiteral("revision"), revision},
                       {valuesKey, JsonReader::parse(values).object()}};
}

// The user whose live session the request carries; object routes serve nobody else.
std::optional<ObjectAccess::Caller> caller(const ApiRequest& request, std::optional<Error>& error)
{
    // A request without a usable token is refused before the store is asked.
    const auto tokenHash = RequestChecks::sessionTokenHash(request);
    if (!tokenHash) {
        error = Error(Error::Code::InvalidSessionToken, QStringLiteral("The session token is not valid."));
        return std::nullopt;
    }
    // currentUser sets error both on store failure and on an unknown session, so error is set
    // whenever no user comes back.
    const auto session = Accounts::currentUser(*tokenHash, error);
    if (!session)
        return std::nullopt;
    return ObjectAccess::Caller{session->userId, session->username};
}

ApiReply createObject(const QString& className, const ObjectAccess::Caller& user, const ApiRequest& request)
{
    std::optional<Error> error;
    const auto body = RequestChecks::bodyObject(request, error);
    // A missing body skips the value checks; the step that failed left its error.
    const auto values = body ? storableValues(className, *body, error) : std::nullopt;
    if (!values)
        return ApiReply::failure(*error);
    // Permission is judged on the re-encoded values parsed back from the stored text, not on the
    // raw body.
    if ((error = ObjectAccess::mayCreate(className, user, JsonReader::parse(*values).object())))
        return ApiReply::failure(*error);
    // A client that chose the identifier may send its create again, not knowing whether the first arrived.
    const auto chosen = RequestChecks::chosenObjectId(*body, error);
    if (error)
        return ApiReply::failure(*error);
    const QString objectId = chosen.value_or(backend::ObjectId::make());
    if ((error = PostgresStore::insertObject(className, objectId, user.userId, *values))) {
        // Only a conflict on a client-chosen identifier can be a repeated create. Other errors,
        // and conflicts on a made identifier, are returned as they are.
        if (!chosen || error->code() != Error::Code::RevisionConflict)
            return ApiReply::failure(*error);
        // Its creator hears what the first create answered; anyone else that the identifier is taken.
        std::optional<Error> readError;
        const auto stored = PostgresStore::fetchObject(className, objectId, readError);
        // A failed read or a different owner returns the insert's conflict, not the read's error.
        if (!stored || stored->owner != user.userId)
            return ApiReply::failure(*error);
        // The repeat answers 201 with the stored revision, which is past 1 if the object was
        // replaced since.
        return ApiReply(201, QJsonObject{{QStringLiteral("objectId"), objectId},
                                         {QStringLiteral("revision"), stored->revision}});
    }
    // A fresh object starts at revision 1.
    return ApiReply(201, QJsonObject{{QStringLiteral("objectId"), objectId}, {QStringLiteral("revision"), 1}});
}

// The stored object, when the caller may read it.
std::optional<PostgresStore::Stored> readableObject(const QString& className, const QString& objectId,
                                                    const ObjectAccess::Caller& user, std::optional<Error>& error)
{
    const auto stored = PostgresStore::fetchObject(className, objectId, error);
    // A missing object and a refused read both return empty, with error from the step that failed.
    if (!stored || (error = ObjectAccess::mayRead(className, objectId, user, *stored)))
        return std::nullopt;
    return stored;
}

// A replace without a revision is as good as one at the revision it finds; another writer in between makes it
// read again, a few times at most.
constexpr int unconditionalRounds = 5;

// With no revision sent, a round might read revision 7 and write conditionally on 7. If another
// writer made it 8 first, the write conflicts and the next round reads 8. A sent revision gets one
// attempt: a mismatch on read or a conflict on write ends it.
ApiReply replaceObject(const QString& className, const QString& objectId, const ObjectAccess::Caller& user,
                       const ApiRequest& request)
{
    std::optional<Error> error;
    const auto body = RequestChecks::bodyObject(request, error);
    const auto values = body ? storableValues(className, *body, error) : std::nullopt;
    if (!values)
        return ApiReply::failure(*error);
    const auto wanted = RequestChecks::revision(*body, error);
    if (error)
        return ApiReply::failure(*error);
    const QJsonObject replacement = JsonReader::parse(*values).object();
    for (int round = 0; round < unconditionalRounds; ++round) {
        const auto stored = readableObject(className, objectId, user, error);
        if (!stored)
            return ApiReply::failure(*error);
        // A stated revision that is not the current one is a conflict, and nothing is written.
        if (wanted && *wanted != stored->revision)
            return ApiReply::failure(PostgresStore::conflict());
        // Permission to replace is checked against the same stored state the write is conditioned
        // on.
        if ((error = ObjectAccess::mayReplace(className, user, *stored, replacement)))
            return ApiReply::failure(*error);
        // Conditional on what was checked, so that nobody's change slips in between the check and the write.
        const auto revision = PostgresStore::replaceObject(className, objectId, *values, stored->revision, error);
        if (revision)
            return ApiReply(200, QJsonObject{{QStringLiteral("revision"), *revision}});
        if (wanted || error->code() != Error::Code::RevisionConflict)
            break;
    }
    // Reached after a non-conflict failure, a conflict with a stated revision, or five conflicting
    // rounds; error holds the last write's failure.
    return ApiReply::failure(*error);
}

ApiReply fetchObject(const QString& className, const QString& objectId, const ObjectAccess::Caller& user)
{
    std::optional<Error> error;
    const auto stored = readableObject(className, objectId, user, error);
    if (!stored)
        return ApiReply::failure(*error);
    return ApiReply(200, objectJson(objectId, stored->revision, stored->values));
}

ApiReply deleteObject(const QString& className, const QString& objectId, const ObjectAccess::Caller& user)
{
    std::optional<Error> error;
    // Each round re-reads, rechecks permission and deletes on the revision it read; conflicts
    // retry as unconditional replaces do.
    for (int round = 0; round < unconditionalRounds; ++round) {
        const auto stored = readableObject(className, objectId, user, error);
        if (!stored || (error = ObjectAccess::mayDelete(className, user, *stored)))
            return ApiReply::failure(*error);
        // An empty result means the delete went through, and the answer is an empty object.
        if (!(error = PostgresStore::deleteObject(className, objectId, stored->revision)))
            return ApiReply(200, QJsonObject());
        if (error->code() != Error::Code::RevisionConflict)
            break;
    }
    return ApiReply::failure(*error);
}

// Refusals of a find's constraints before their values are decoded: their count, operators and key names.
std::optional<Error> checkConstraintShapes(const QJsonArray& where)
{
    // A non-object element reads as an empty object, and its missing op fails the operator check
    // below.
    if (where.size() > RequestChecks::maximumConstraints)
        return Error(Error::Code::InvalidQuery, QStringLiteral("A find takes at most 16 constraints."));
    static const QStringList operators{QStringLiteral("eq"), QStringLiteral("gte"), QStringLiteral("all")};
    for (const QJsonValue& element : where) {
        const QJsonObject constraint = element.toObject();
        if (!operators.contains(constraint.value(QStringLiteral("op")).toString()))
            return Error(Error::Code::InvalidQuery, QStringLiteral("A constraint's \"op\" is one of eq, gte and all."));
        if (auto bad = NameCheck::check(constraint.value(QStringLiteral("key")).toString(), Error::Code::InvalidKeyName))
            return bad;
    }
    return std::nullopt;
}

const QString continuationKey = QStringLiteral("continuation");
// What a page's answer holds besides its objects and its continuation: {"continuation":"","results":[]}.
constexpr qsizetype pageFrame = 64;

// A found object as objectJson has it, written around the compact text of its values that the store gives.
void appendFound(QByteArray& out, const PostgresStore::Found& object)
{
    out += "{\"objectId\":";
    // Identifiers are checked before they are stored; one that is not plain is written as JSON writes it.
    if (backend::ObjectId::isValid(object.objectId))
        out += '"' + object.objectId.toLatin1() + '"';
    else
        out += QJsonDocument(QJsonArray{object.objectId}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
    out += ",\"revision\":";
    out += QByteArray::number(object.revision);
    out += ",\"values\":";
    out += object.values;
    out += '}';
}

// Where the find goes on: empty for its first page, else the continuation the page before gave.
QByteArray continuation(const QJsonObject& body, std::optional<Error>& error)
{
    const QJsonValue given = body.value(continuationKey);
    if (given.isUndefined() || given.isNull())
        return {};
    if (!given.isString() || given.toString().isEmpty()) {
        error = PostgresStore::invalidPosition();
        return {};
    }
    return given.toString().toLatin1();
}

ApiReply findObjects(const QString& className, const ObjectAccess::Caller& user, const ApiRequest& request)
{
    std::optional<Error> error;
    const auto body = RequestChecks::bodyObject(request, error);
    if (!body)
        return ApiReply::failure(*error);
    const QJsonValue where = body->value(QStringLiteral("where"));
    // An absent where means no constraints; toArray of an undefined value gives the shape check an
    // empty array.
    if (!where.isUndefined() && !where.isArray())
        return invalid(Error::Code::InvalidValue, QStringLiteral("\"where\" must be a list of constraints."));
    if ((error = checkConstraintShapes(where.toArray())))
        return ApiReply::failure(*error);
    const auto constraints = WireFormat::decodeConstraints(where.isUndefined() ? QJsonArray() : where);
    if (!constraints)
        return invalid(Error::Code::InvalidValue, QStringLiteral("A constraint's value is not of the kind its op takes."));
    for (const Query::Constraint& constraint : *constraints) {
        // Each decoded value is then size-checked against the per-constraint element limit.
        if ((error = RequestChecks::checkValue(constraint.value, RequestChecks::maximumConstraintElements)))
            return ApiReply::failure(*error);
    }
    std::optional<QString> orderKey;
    const QJsonValue order = body->value(QStringLiteral("order"));
    // A string is the ordering key; absent and null both leave orderKey empty, and anything else
    // is refused.
    if (order.isString())
        orderKey = order.toString();
    else if (!order.isUndefined() && !order.isNull())
        return invalid(Error::Code::InvalidValue, QStringLiteral("\"order\" must be a key name or null."));
    if (orderKey && (error = NameCheck::check(*orderKey, Error::Code::InvalidKeyName)))
        return ApiReply::failure(*error);

    PostgresStore::Page page;
    page.after = continuation(*body, error);
    if (error)
        return ApiReply::failure(*error);
    page.maximumCount = RequestChecks::pageObjects;
    // The byte budget leaves room for the wrapper text, so the objects alone must fit in pageBytes
    // minus pageFrame.
    page.maximumBytes = RequestChecks::pageBytes - pageFrame;
    // Each object as it is sent: its text and the comma before it.
    QByteArray written;
    // The store asks the cost of each candidate. It is measured by writing the object into a
    // reused buffer, plus one byte for its comma. For example, a 40-byte object text costs 41.
    page.sizeOf = [&written](const PostgresStore::Found& object) {
        written.resize(0);
        appendFound(written, object);
        return written.size() + 1;
    };
    QByteArray next;
    const auto found = PostgresStore::findObjects(className, *constraints, orderKey,
                                                  ObjectAccess::readable(className, user), page, next, error);
    if (error)
        return ApiReply::failure(*error);
    // Written out directly: a page's objects are the store's texts, which need no parse to be passed on.
    qsizetype size = pageFrame + next.size();
    for (const PostgresStore::Found& object : found)
        size += object.values.size() + object.objectId.size() + 64;
    QByteArray answer;
    answer.reserve(size);
    answer += "{\"results\":[";
    for (const PostgresStore::Found& object : found) {
        // Comparing addresses with front() puts a comma before every object but the first.
        if (&object != &found.front())
            answer += ',';
        appendFound(answer, object);
    }
    answer += ']';
    // When next is empty, the continuation key is left out of the answer.
    if (!next.isEmpty())
        answer += ",\"" + continuationKey.toLatin1() + "\":\"" + next + '"';
    answer += '}';
    return ApiReply::ofText(200, answer);
}

ApiReply classRoute(const QStringList& path, const ApiRequest& request)
{
    // Path segment 2 is the class name; handle sends only paths of at least three segments here.
    const QString className = path.value(2);
    if (const auto bad = NameCheck::check(className, Error::Code::InvalidClassName))
        return ApiReply::failure(*bad);
    const QByteArray method = request.method();
    const bool create = path.size() == 3 && method == "POST";
    const bool find = path.size() == 4 && path[3] == QLatin1String("find") && method == "POST";
    // Any fourth segment other than find is taken as an object identifier, with GET, PUT or
    // DELETE. Five or more segments match nothing.
    const bool one = path.size() == 4 && path[3] != QLatin1String("find") && (method == "GET" || method == "PUT" || method == "DELETE");
    // Unknown shapes return noRoute before the session is looked up, so a wrong route costs no
    // store access.
    if (!create && !find && !one)
        return ApiReply::noRoute();
    std::optional<Error> error;
    const auto user = caller(request, error);
    if (!user)
        return ApiReply::failure(*error);
    if (create)
        return createObject(className, *user, request);
    if (find)
        return findObjects(className, *user, request);
    const QString objectId = path[3];
    // A malformed identifier answers like a missing object, with the class named in the message.
    if (!backend::ObjectId::isValid(objectId))
        return invalid(Error::Code::ObjectNotFound, QStringLiteral("No object of class %1 has that identifier.").arg(className));
    if (method == "GET")
        return fetchObject(className, objectId, *user);
    if (method == "PUT")
        return replaceObject(className, objectId, *user, request);
    return deleteObject(className, objectId, *user);
}

QJsonObject userJson(const Accounts::Session& session)
{
    QJsonObject user{{QStringLiteral("userId"), session.userId}, {QStringLiteral("username"), session.username}};
    if (!session.token.isEmpty())
        user.insert(QStringLiteral("sessionToken"), QString::fromLatin1(session.token));
    return user;
}

ApiReply credentialsRoute(const ApiRequest& request, bool signUp)
{
    std::optional<Error> error;
    const auto body = RequestChecks::bodyObject(request, error);
    if (!body)
        return ApiReply::failure(*error);
    const QJsonValue username = body->value(QStringLiteral("username"));
    const QJsonValue password = body->value(QStringLiteral("password"));
    // A missing or non-text field is refused here, before Accounts does any throttling or store
    // work.
    if (!username.isString() || !password.isString())
        return invalid(Error::Code::InvalidValue, QStringLiteral("\"username\" and \"password\" must be texts."));
    const auto session = signUp ? Accounts::signUp(username.toString(), password.toString(), request.remoteAddress(), error)
                                : Accounts::logIn(username.toString(), password.toString(), request.remoteAddress(), error);
    if (!session)
        return ApiReply::failure(*error);
    // Sign-up answers 201 and log-in 200, both with the user and the new token.
    return ApiReply(signUp ? 201 : 200, userJson(*session));
}

ApiReply sessionRoute(const ApiRequest& request, bool logOut)
{
    // Log-out and the current-user route share this token check, and either answers
    // InvalidSessionToken when the request yields no hash.
    const auto tokenHash = RequestChecks::sessionTokenHash(request);
    if (!tokenHash)
        return invalid(Error::Code::InvalidSessionToken, QStringLiteral("The session token is not valid."));
    if (logOut) {
        if (const auto error = Accounts::logOut(*tokenHash))
            return ApiReply::failure(*error);
        return ApiReply(200, QJsonObject());
    }
    std::optional<Error> error;
    const auto user = Accounts::currentUser(*tokenHash, error);
    if (!user)
        return ApiReply::failure(*error);
    return ApiReply(200, userJson(*user));
}

}  // namespace

ApiReply ApiRoutes::handle(const ApiRequest& request)
{
    // Callers without the build's key learn nothing, not even which routes there are.
    if (const auto refused = RequestChecks::checkClient(request))
        return ApiReply::failure(*refused);
    const QStringList path = request.path();
    const QByteArray method = request.method();
    if (path.value(0) != QLatin1String("v1"))
        return ApiReply::noRoute();
    const QString resource = path.value(1);
    // Any path of three or more segments under classes goes to classRoute, which matches methods
    // and shapes itself.
    if (resource == QLatin1String("classes") && path.size() >= 3)
        return classRoute(path, request);
    if (resource == QLatin1String("users") && path.size() == 2 && method == "POST")
        return credentialsRoute(request, true);
    if (resource == QLatin1String("login") && path.size() == 2 && method == "POST")
        return credentialsRoute(request, false);
    if (resource == QLatin1String("logout") && path.size() == 2 && method == "POST")
        return sessionRoute(request, true);
    // On users, a POST with two segments is sign-up and a GET of users/me is the current user.
    // Other methods on these paths are unknown routes.
    if (resource == QLatin1String("users") && path.size() == 3 && path[2] == QLatin1String("me") && method == "GET")
        return sessionRoute(request, false);
    return ApiReply::noRoute();
}

}  // namespace server
