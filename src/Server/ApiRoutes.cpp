#include "Server/ApiRoutes.h"

#include "Platform/Backend/JsonReader.h"
#include "Platform/Backend/Names.h"
#include "Platform/Backend/Store.h"
#include "Platform/Backend/WireFormat.h"
#include "Server/Accounts.h"
#include "Server/PostgresStore.h"
#include "Server/RequestChecks.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace server {

using backend::JsonReader;
using backend::Names;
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
std::optional<QByteArray> storableValues(const QJsonObject& body, std::optional<Error>& error)
{
    const auto values = WireFormat::decodeValues(body.value(valuesKey));
    if (!values) {
        error = Error(Error::Code::InvalidValue, QStringLiteral("\"values\" must be an object of values in the wire form."));
        return std::nullopt;
    }
    if ((error = RequestChecks::checkValues(*values)))
        return std::nullopt;
    return QJsonDocument(WireFormat::encode(*values)).toJson(QJsonDocument::Compact);
}

QJsonObject objectJson(const QString& objectId, const QByteArray& values)
{
    return QJsonObject{{QStringLiteral("objectId"), objectId}, {valuesKey, JsonReader::parse(values).object()}};
}

ApiReply createObject(const QString& className, const ApiRequest& request)
{
    std::optional<Error> error;
    const auto body = RequestChecks::bodyObject(request, error);
    const auto values = body ? storableValues(*body, error) : std::nullopt;
    if (!values)
        return ApiReply::failure(*error);
    const QString objectId = backend::Store::newObjectId();
    if ((error = PostgresStore::insertObject(className, objectId, *values)))
        return ApiReply::failure(*error);
    return ApiReply(201, QJsonObject{{QStringLiteral("objectId"), objectId}});
}

ApiReply replaceObject(const QString& className, const QString& objectId, const ApiRequest& request)
{
    std::optional<Error> error;
    const auto body = RequestChecks::bodyObject(request, error);
    const auto values = body ? storableValues(*body, error) : std::nullopt;
    if (!values || (error = PostgresStore::replaceObject(className, objectId, *values)))
        return ApiReply::failure(*error);
    return ApiReply(200, QJsonObject());
}

ApiReply fetchObject(const QString& className, const QString& objectId)
{
    std::optional<Error> error;
    const auto values = PostgresStore::fetchObject(className, objectId, error);
    if (!values)
        return ApiReply::failure(*error);
    return ApiReply(200, objectJson(objectId, *values));
}

ApiReply deleteObject(const QString& className, const QString& objectId)
{
    if (const auto error = PostgresStore::deleteObject(className, objectId))
        return ApiReply::failure(*error);
    return ApiReply(200, QJsonObject());
}

// Refusals of a find's constraints before their values are decoded: their count, operators and key names.
std::optional<Error> checkConstraintShapes(const QJsonArray& where)
{
    if (where.size() > RequestChecks::maximumConstraints)
        return Error(Error::Code::InvalidQuery, QStringLiteral("A find takes at most 16 constraints."));
    static const QStringList operators{QStringLiteral("eq"), QStringLiteral("gte"), QStringLiteral("all")};
    for (const QJsonValue& element : where) {
        const QJsonObject constraint = element.toObject();
        if (!operators.contains(constraint.value(QStringLiteral("op")).toString()))
            return Error(Error::Code::InvalidQuery, QStringLiteral("A constraint's \"op\" is one of eq, gte and all."));
        if (auto bad = Names::check(constraint.value(QStringLiteral("key")).toString(), Error::Code::InvalidKeyName))
            return bad;
    }
    return std::nullopt;
}

ApiReply findObjects(const QString& className, const ApiRequest& request)
{
    std::optional<Error> error;
    const auto body = RequestChecks::bodyObject(request, error);
    if (!body)
        return ApiReply::failure(*error);
    const QJsonValue where = body->value(QStringLiteral("where"));
    if (!where.isUndefined() && !where.isArray())
        return invalid(Error::Code::InvalidValue, QStringLiteral("\"where\" must be a list of constraints."));
    if ((error = checkConstraintShapes(where.toArray())))
        return ApiReply::failure(*error);
    const auto constraints = WireFormat::decodeConstraints(where.isUndefined() ? QJsonArray() : where);
    if (!constraints)
        return invalid(Error::Code::InvalidValue, QStringLiteral("A constraint's value is not of the kind its op takes."));
    for (const Query::Constraint& constraint : *constraints) {
        if ((error = RequestChecks::checkValue(constraint.value)))
            return ApiReply::failure(*error);
    }
    std::optional<QString> orderKey;
    const QJsonValue order = body->value(QStringLiteral("order"));
    if (order.isString())
        orderKey = order.toString();
    else if (!order.isUndefined() && !order.isNull())
        return invalid(Error::Code::InvalidValue, QStringLiteral("\"order\" must be a key name or null."));
    if (orderKey && (error = Names::check(*orderKey, Error::Code::InvalidKeyName)))
        return ApiReply::failure(*error);

    const auto found = PostgresStore::findObjects(className, *constraints, orderKey, error);
    if (error)
        return ApiReply::failure(*error);
    QJsonArray results;
    for (const PostgresStore::Found& object : found)
        results.append(objectJson(object.objectId, object.values));
    return ApiReply(200, QJsonObject{{QStringLiteral("results"), results}});
}

ApiReply classRoute(const QStringList& path, const ApiRequest& request)
{
    const QString className = path.value(2);
    if (const auto bad = Names::check(className, Error::Code::InvalidClassName))
        return ApiReply::failure(*bad);
    const QByteArray method = request.method();
    if (path.size() == 3)
        return method == "POST" ? createObject(className, request) : ApiReply::noRoute();
    if (path.size() != 4)
        return ApiReply::noRoute();
    if (path[3] == QLatin1String("find"))
        return method == "POST" ? findObjects(className, request) : ApiReply::noRoute();
    const QString objectId = path[3];
    if (method != "GET" && method != "PUT" && method != "DELETE")
        return ApiReply::noRoute();
    if (!RequestChecks::isObjectId(objectId))
        return invalid(Error::Code::ObjectNotFound, QStringLiteral("No object of class %1 has that identifier.").arg(className));
    if (method == "GET")
        return fetchObject(className, objectId);
    if (method == "PUT")
        return replaceObject(className, objectId, request);
    return deleteObject(className, objectId);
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
    if (!username.isString() || !password.isString())
        return invalid(Error::Code::InvalidValue, QStringLiteral("\"username\" and \"password\" must be texts."));
    const auto session = signUp ? Accounts::signUp(username.toString(), password.toString(), error)
                                : Accounts::logIn(username.toString(), password.toString(), error);
    if (!session)
        return ApiReply::failure(*error);
    return ApiReply(signUp ? 201 : 200, userJson(*session));
}

ApiReply sessionRoute(const ApiRequest& request, bool logOut)
{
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
    if (resource == QLatin1String("classes") && path.size() >= 3)
        return classRoute(path, request);
    if (resource == QLatin1String("users") && path.size() == 2 && method == "POST")
        return credentialsRoute(request, true);
    if (resource == QLatin1String("login") && path.size() == 2 && method == "POST")
        return credentialsRoute(request, false);
    if (resource == QLatin1String("logout") && path.size() == 2 && method == "POST")
        return sessionRoute(request, true);
    if (resource == QLatin1String("users") && path.size() == 3 && path[2] == QLatin1String("me") && method == "GET")
        return sessionRoute(request, false);
    return ApiReply::noRoute();
}

}  // namespace server
