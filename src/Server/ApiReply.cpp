/*
 * Turns API outcomes into a status and compact JSON body. Each backend error code maps to an HTTP
 * status, and its numeric code and message are wrapped in an error object.
 */
#include "Server/ApiReply.h"

#include <QJsonDocument>

namespace server {

using backend::Error;

namespace {

int statusFor(Error::Code code)
{
    // Client-side codes break out to the shared 400 below, and so does any code not listed here.
    switch (code) {
    case Error::Code::InvalidClientKey:
    case Error::Code::InvalidCredentials:
    case Error::Code::InvalidSessionToken:
        return 401;
    case Error::Code::Forbidden:
        return 403;
    case Error::Code::ObjectNotFound:
        return 404;
    case Error::Code::UsernameTaken:
    case Error::Code::RevisionConflict:
        return 409;
    case Error::Code::RequestTooLarge:
        return 413;
    case Error::Code::StoreUnavailable:
    case Error::Code::NotConfigured:
    case Error::Code::ServerBusy:
        return 503;
    case Error::Code::InvalidQuery:
    case Error::Code::InvalidClassName:
    case Error::Code::InvalidKeyName:
    case Error::Code::InvalidJson:
    case Error::Code::InvalidValue:
    case Error::Code::UsernameMissing:
    case Error::Code::PasswordMissing:
        break;
    }
    return 400;
}

QJsonObject errorBody(int code, const QString& message)
{
    return QJsonObject{{QStringLiteral("error"),
                        QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
}

}  // namespace

ApiReply::ApiReply(int status, const QJsonObject& body)
    : ApiReply(status, QJsonDocument(body).toJson(QJsonDocument::Compact))
{
}

ApiReply::ApiReply(int status, QByteArray json)
    : m_status(status)
    , m_body(std::move(json))
{
}

ApiReply ApiReply::ofText(int status, QByteArray json)
{
    return ApiReply(status, std::move(json));
}

ApiReply ApiReply::failure(const Error& error)
{
    // The body carries the error enum's integer, not the HTTP status. For example, ObjectNotFound
    // gives status 404 with its own enum value in the body.
    return ApiReply(statusFor(error.code()), errorBody(int(error.code()), error.message()));
}

ApiReply ApiReply::noRoute()
{
    // Here the body code is 404 itself, since no backend error stands behind a missing route.
    return ApiReply(404, errorBody(404, QStringLiteral("No such route.")));
}

int ApiReply::status() const
{
    return m_status;
}

QByteArray ApiReply::body() const
{
    return m_body;
}

}  // namespace server
