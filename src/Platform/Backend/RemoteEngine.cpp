/*
 * Talks to the backend server over HTTP for objects and sessions. Each operation builds a path
 * under /v1 and sends it through callForText, which adds the application headers, the session
 * token when asked, and the step's remaining time as timeout, and which marks the server
 * unreachable on no answer or a 503. call adds JSON parsing on top of callForText. The session
 * token and username are read and changed only under m_sessionMutex. Saves of existing objects
 * merge with the stored values under a revision condition, and finds read every page before
 * handing any object on.
 */
#include "Platform/Backend/RemoteEngine.h"

#include "Platform/Backend/FoundPage.h"
#include "Platform/Backend/JsonReader.h"
#include "Platform/Backend/NameCheck.h"
#include "Platform/Backend/NetworkThread.h"
#include "Platform/Backend/ObjectId.h"
#include "Platform/Backend/SessionToken.h"
#include "Platform/Backend/Step.h"
#include "Platform/Backend/WireFormat.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>

namespace backend {

namespace {

// Rounds of read and conditional write before a save that keeps running into newer writes gives up.
constexpr int saveRounds = 8;

Error unexpectedAnswer()
{
    return Error(Error::Code::StoreUnavailable, QStringLiteral("The server gave an answer the client does not understand."));
}

Error noSuchObject()
{
    return Error(Error::Code::ObjectNotFound, QStringLiteral("No object with that identifier."));
}

Error errorFrom(int status, const QJsonObject& body)
{
    const QJsonObject error = body.value(QStringLiteral("error")).toObject();
    const QJsonValue number = error.value(QStringLiteral("code"));
    const QJsonValue message = error.value(QStringLiteral("message"));
    // A code that Error does not number, or a missing message, falls back to a StoreUnavailable
    // error that names only the HTTP status, for example "status 500".
    const auto code = number.isDouble() ? Error::codeNumbered(number.toInt()) : std::nullopt;
    if (!code || !message.isString())
        return Error(Error::Code::StoreUnavailable, QStringLiteral("The server answered with status %1.").arg(status));
    return Error(*code, message.toString());
}

Error unreachable(const QString& why)
{
    return Error(Error::Code::StoreUnavailable, QStringLiteral("The server cannot be reached: %1").arg(why));
}

// The stored revision an answer names; 0 when it names none (a server without revisions).
qint64 revisionIn(const QJsonObject& answer)
{
    return WireFormat::decodeRevision(answer.value(QStringLiteral("revision")));
}

QString objectPath(const QString& className, const QString& objectId = QString())
{
    // Both are checked names or identifiers: letters, digits and underscores only.
    QString path = QStringLiteral("/v1/classes/") + className;
    // An empty identifier gives the class path used to create and find; class "Score" and
    // identifier "AbCd012345" give /v1/classes/Score/AbCd012345.
    if (!objectId.isEmpty())
        path += QLatin1Char('/') + objectId;
    return path;
}

}  // namespace

RemoteEngine::RemoteEngine(const QUrl& address, const QString& applicationId, const QString& clientKey)
    : m_address(address)
    , m_applicationId(applicationId.toUtf8())
    , m_clientKey(clientKey.toUtf8())
    , m_network(std::make_unique<NetworkThread>())
{
}

RemoteEngine::~RemoteEngine() = default;

bool RemoteEngine::isUsableAddress(const QUrl& address)
{
    // callForText replaces only the path of this address, so a query or fragment would travel with
    // every request; such addresses are refused.
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !address.host().isEmpty() && !address.hasQuery() && !address.hasFragment();
}

RemoteEngine::Answer RemoteEngine::call(const QByteArray& method, const QString& path,
                                        const std::optional<QJsonObject>& body, Session session)
{
    Text text = callForText(method, path, body, session);
    if (text.error)
        return {std::move(text.error), {}};
    QJsonParseError parseError;
    const QJsonDocument document = JsonReader::parse(text.body, &parseError);
    // An answer that is not a JSON object, such as an array or plain text, is treated as one the
    // client cannot read.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return {unexpectedAnswer(), {}};
    return {std::nullopt, document.object()};
}

RemoteEngine::Text RemoteEngine::callForText(const QByteArray& method, const QString& path,
                                             const std::optional<QJsonObject>& body, Session session)
{
    // After a call that failed to reach the server, later calls fail at once without the network
    // unless Step::triesUnreachableServer allows another try.
    if (m_unreachable && !Step::triesUnreachableServer())
        return {unreachable(QStringLiteral("it did not answer a moment ago.")), {}};
    // The request may use only what remains of the current step's time, and the time spent waiting
    // is charged back to the step below.
    const int timeout = Step::remainingMilliseconds();
    if (timeout <= 0)
        return {unreachable(QStringLiteral("the time for this step is up.")), {}};
    NetworkThread::Request request;
    request.method = method;
    request.url = m_address;
    QString base = m_address.path();
    // Trailing slashes are stripped, so a base path of /api/ joined with /v1/login gives
    // /api/v1/login rather than /api//v1/login.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    request.url.setPath(base + path);
    request.headers = {{"X-Tovra-Application-Id", m_applicationId}, {"X-Tovra-Client-Key", m_clientKey}};
    // Objects are the signed-in user's to reach, so their requests carry the session when there is one.
    if (const QByteArray token = sessionToken(); session == Session::With && !token.isEmpty())
        request.headers.append({QByteArray("Authorization"), "Bearer " + token});
    if (body) {
        request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    QElapsedTimer waited;
    waited.start();
    const NetworkThread::Response response = m_network->send(request, timeout);
    Step::spend(waited.elapsed());
    // A busy server counts as one that does not answer: both are asked again later, not at once.
    m_unreachable = !response.answered || response.status == 503;
    if (m_unreachable)
        Step::noteUnreachable();
    if (!response.answered)
        return {unreachable(response.failure), {}};
    if (response.status < 200 || response.status >= 300) {
        // A body that is not a JSON object reads as an empty object, which gives the status-only
        // error.
        Error error = errorFrom(response.status, JsonReader::parse(response.body).object());
        // A token the server refuses ends the session; a failure to reach it does not.
        if (error.code() == Error::Code::InvalidSessionToken && session == Session::With)
            endSession();
        return {std::move(error), {}};
    }
    // Bodies of 2xx answers are returned raw; callers that need JSON go through call.
    return {std::nullopt, response.body};
}

std::optional<Error> RemoteEngine::saveObject(StoredObject& object)
{
    if (auto invalid = NameCheck::check(object.className, Error::Code::InvalidClassName))
        return invalid;
    // An object without an identifier is created by POST and takes the identifier and revision the
    // server gives. The identifier is checked before it is kept, so later paths hold only letters
    // and digits.
    if (object.objectId.isEmpty()) {
        const Answer created = call("POST", objectPath(object.className),
                                    QJsonObject{{QStringLiteral("values"), WireFormat::encode(object.values)}},
                                    Session::With);
        if (created.error)
            return created.error;
        const QString id = created.body.value(QStringLiteral("objectId")).toString();
        if (!ObjectId::isValid(id))
            return unexpectedAnswer();
        object.objectId = id;
        object.revision = revisionIn(created.body);
        return std::nullopt;
    }
    // The server replaces every value; keys stored by others and not held here are kept by writing them back,
    // on the condition that nobody wrote in between.
    for (int round = 1;; ++round) {
        // Another round runs only when the held revision is 0 and the PUT failed with
        // RevisionConflict, up to saveRounds (8) rounds in all. Any other failure, or the conflict
        // in the last round, is returned.
        std::optional<Error> error;
        // Each round reads the stored values and revision afresh.
        const std::optional<StoredObject> stored = fetchObject(object.className, object.objectId, error);
        if (!stored)
            return error;
        // When both sides know a revision and they differ, someone saved in between. For example,
        // held 3 against stored 4 fails at once without a write. A revision of 0 on either side
        // skips this check.
        if (object.revision > 0 && stored->revision > 0 && stored->revision != object.revision)
            return Error(Error::Code::RevisionConflict, QStringLiteral("The object was changed meanwhile."));
        QMap<QString, Value> values = stored->values;
        // QMap::insert of a map overwrites stored keys with the held ones and keeps the rest:
        // stored {a:1, b:2} with held {b:5} writes {a:1, b:5}.
        values.insert(object.values);
        QJsonObject put{{QStringLiteral("values"), WireFormat::encode(values)}};
        if (stored->revision > 0)
            put.insert(QStringLiteral("revision"), stored->revision);
        const Answer answer = call("PUT", objectPath(object.className, object.objectId), put, Session::With);
        if (!answer.error) {
            object.revision = revisionIn(answer.body);
            return std::nullopt;
        }
        // Only the engine's own read is redone; a writer that named its revision hears of the conflict.
        if (answer.error->code() != Error::Code::RevisionConflict || object.revision > 0 || round == saveRounds)
            return answer.error;
    }
}

std::optional<Error> RemoteEngine::createObject(StoredObject& object)
{
    if (auto invalid = NameCheck::check(object.className, Error::Code::InvalidClassName))
        return invalid;
    // Here the caller chooses the identifier, so it must already have the form the server gives,
    // and the answer must echo it exactly.
    if (!ObjectId::isValid(object.objectId))
        return Error(Error::Code::InvalidValue, QStringLiteral("A new object's identifier has the backend's form."));
    const Answer created = call("POST", objectPath(object.className),
                                QJsonObject{{QStringLiteral("objectId"), object.objectId},
                                            {QStringLiteral("values"), WireFormat::encode(object.values)}},
                                Session::With);
    if (created.error)
        return created.error;
    if (created.body.value(QStringLiteral("objectId")).toString() != object.objectId)
        return unexpectedAnswer();
    object.revision = revisionIn(created.body);
    return std::nullopt;
}

std::optional<Error> RemoteEngine::deleteObject(const QString& className, const QString& objectId)
{
    if (auto invalid = NameCheck::check(className, Error::Code::InvalidClassName))
        return invalid;
    // An identifier that cannot exist on the server is answered as not found without a request.
    if (!ObjectId::isValid(objectId))
        return noSuchObject();
    return call("DELETE", objectPath(className, objectId), std::nullopt, Session::With).error;
}

std::optional<StoredObject> RemoteEngine::fetchObject(const QString& className, const QString& objectId,
                                                      std::optional<Error>& error)
{
    if ((error = NameCheck::check(className, Error::Code::InvalidClassName)))
        return std::nullopt;
    if (!ObjectId::isValid(objectId)) {
        error = noSuchObject();
        return std::nullopt;
    }
    const Answer answer = call("GET", objectPath(className, objectId), std::nullopt, Session::With);
    if ((error = answer.error))
        return std::nullopt;
    auto object = WireFormat::decodeObject(className, answer.body);
    // An answer for an identifier other than the one asked for is refused rather than returned.
    if (!object || object->objectId != objectId) {
        error = unexpectedAnswer();
        return std::nullopt;
    }
    object->revision = revisionIn(answer.body);
    return object;
}

bool RemoteEngine::findObjects(const QString& className, const QList<Query::Constraint>& constraints,
                               const std::optional<QString>& orderKey, const FoundObjects& found,
                               std::optional<Error>& error)
{
    if ((error = NameCheck::check(className, Error::Code::InvalidClassName)))
        return false;
    QJsonObject find{{QStringLiteral("where"), WireFormat::encode(constraints)},
                     {QStringLiteral("order"), orderKey ? QJsonValue(*orderKey) : QJsonValue(QJsonValue::Null)}};
    // The server answers in pages, each naming where the next goes on. Every page is read before any of it is
    // handed over, so that a malformed answer gives nothing; an object that moved across a page's end while the
    // pages were read comes once.
    QList<FoundObject> objects;
    // Identifiers seen across pages, so an object repeated on a later page is dropped and its
    // first occurrence is kept.
    QSet<QString> seen;
    for (;;) {
        const Text answer = callForText("POST", objectPath(className) + QStringLiteral("/find"), find, Session::With);
        if ((error = answer.error))
            return false;
        std::optional<FoundPage> page = FoundPage::read(answer.body);
        const QJsonValue given = find.value(QStringLiteral("continuation"));
        // A page is refused when it names a continuation but holds no objects, when it repeats the
        // continuation just sent (either would loop without end), or when any identifier is
        // malformed.
        if (!page || (page->continuation && (page->objects.isEmpty() || *page->continuation == given.toString())) ||
            !std::all_of(page->objects.cbegin(), page->objects.cend(),
                         [](const FoundObject& object) { return ObjectId::isValid(object.objectId); })) {
            error = unexpectedAnswer();
            return false;
        }
        for (FoundObject& object : page->objects) {
            if (!seen.contains(object.objectId)) {
                seen.insert(object.objectId);
                objects.append(std::move(object));
            }
        }
        if (!page->continuation)
            break;
        // The next request is the same find plus the new continuation; where and order stay as
        // they were.
        find.insert(QStringLiteral("continuation"), *page->continuation);
    }
    // Objects are handed over only after the last page, in the order the pages gave them.
    for (FoundObject& object : objects)
        found(std::move(object));
    return true;
}

std::optional<Error> RemoteEngine::signUp(const QString& username, const QString& password)
{
    return startSession(QStringLiteral("/v1/users"), username, password);
}

std::optional<Error> RemoteEngine::logIn(const QString& username, const QString& password)
{
    return startSession(QStringLiteral("/v1/login"), username, password);
}

std::optional<Error> RemoteEngine::startSession(const QString& path, const QString& username, const QString& password)
{
    const Answer answer = call("POST", path,
                               QJsonObject{{QStringLiteral("username"), username}, {QStringLiteral("password"), password}});
    if (answer.error)
        return answer.error;
    const QString token = answer.body.value(QStringLiteral("sessionToken")).toString();
    // A token in a form SessionToken does not accept is treated as an unreadable answer, and no
    // session starts.
    if (!SessionToken::isValid(token))
        return unexpectedAnswer();
    // Token and username are replaced together under the lock, so currentUsername never sees one
    // without the other.
    QMutexLocker lock(&m_sessionMutex);
    m_sessionToken = token.toLatin1();
    m_sessionUsername = username;
    return std::nullopt;
}

void RemoteEngine::logOut()
{
    // Without a token there is nothing to end, and no request is made.
    if (sessionToken().isEmpty())
        return;
    // The token is forgotten here whatever the server answers; the server ends it when it hears of it.
    call("POST", QStringLiteral("/v1/logout"), QJsonObject(), Session::With);
    endSession();
}

std::optional<QString> RemoteEngine::currentUsername()
{
    // The session held: the server is told of it with every object request, and ends it by refusing the token.
    QMutexLocker lock(&m_sessionMutex);
    // The token, not the username, decides whether a session is held.
    if (m_sessionToken.isEmpty())
        return std::nullopt;
    return m_sessionUsername;
}

bool RemoteEngine::isReachable() const
{
    // This reflects only the last call: one answered request other than a 503 clears it.
    return !m_unreachable;
}

bool RemoteEngine::failedToReach(const Error& error) const
{
    // Both codes count as not reaching the server; any other error means the server answered.
    return error.code() == Error::Code::StoreUnavailable || error.code() == Error::Code::ServerBusy;
}

std::optional<Error> RemoteEngine::probe()
{
    // Any answer from the server, even a refusal, shows it can be reached, so only failures to
    // reach it are returned. A refused token still ends the session in callForText.
    const Answer answer = call("GET", QStringLiteral("/v1/users/me"), std::nullopt, Session::With);
    if (answer.error && failedToReach(*answer.error))
        return answer.error;
    return std::nullopt;
}

bool RemoteEngine::actsAsSignedInUser() const
{
    return true;
}

QByteArray RemoteEngine::sessionToken() const
{
    QMutexLocker lock(&m_sessionMutex);
    // The token is returned as a copy, so callers use it after the lock is released.
    return m_sessionToken;
}

void RemoteEngine::endSession()
{
    QMutexLocker lock(&m_sessionMutex);
    m_sessionToken.clear();
    m_sessionUsername.clear();
}

}  // namespace backend
