#pragma once

#include "Platform/Backend/Error.h"
#include "Platform/Backend/Value.h"
#include "Server/ApiRequest.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace server {

using backend::Error;

// What every request must show before the routes act on it, and the limits on what it carries.
class RequestChecks {
public:
    RequestChecks() = delete;

    static constexpr qsizetype maximumBodySize = 1024 * 1024;
    static constexpr int maximumConstraints = 16;

    // The application identifier and the client key of the build, compared by hash in constant time.
    static std::optional<Error> checkClient(const ApiRequest& request);
    static Error tooLarge();
    // The body as a JSON object: at most 1 MB of valid UTF-8.
    static std::optional<QJsonObject> bodyObject(const ApiRequest& request, std::optional<Error>& error);
    // The hash of the bearer token the request carries, when it has the shape the server hands out.
    static std::optional<QByteArray> sessionTokenHash(const ApiRequest& request);
    static QByteArray tokenHash(const QByteArray& token);
    static bool isObjectId(const QString& text);
    // Key names and texts that the database can keep: no U+0000, no unpaired surrogate.
    static std::optional<Error> checkValues(const QMap<QString, backend::Value>& values);
    static std::optional<Error> checkValue(const backend::Value& value);
    static std::optional<Error> checkText(const QString& text);
};

}  // namespace server
