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
    // Elements of a constraint's list, and of a stored list (nested lists count with their elements).
    static constexpr int maximumConstraintElements = 100;
    static constexpr int maximumListElements = 1000;
    // A find answers in pages of at most so many objects and bytes, as sent.
    static constexpr int pageObjects = 1000;
    static constexpr qsizetype pageBytes = 4 * 1024 * 1024;
    // A meeting's stored values: far more than the composer lets a host make (a hundred attendees who all
    // answer, forty talking points of 150 characters each ticked by all of them, a long title and location come
    // to some 170 KB), and small enough that the meetings someone is invited to stay readable.
    static constexpr qsizetype maximumMeetingValues = 256 * 1024;

    // The application identifier and the client key of the build, compared by hash in constant time.
    static std::optional<Error> checkClient(const ApiRequest& request);
    static Error tooLarge();
    // The build's account password, compared by hash in constant time.
    static bool isAccountPassword(const QString& password);
    // The body as a JSON object: at most 1 MB of valid UTF-8.
    static std::optional<QJsonObject> bodyObject(const ApiRequest& request, std::optional<Error>& error);
    // The hash of the bearer token the request carries, when it has the shape the server hands out.
    static std::optional<QByteArray> sessionTokenHash(const ApiRequest& request);
    static QByteArray tokenHash(const QByteArray& token);
    // Key names and texts that the database can keep: no U+0000, no unpaired surrogate.
    // Lists of at most maximumElements.
    static std::optional<Error> checkValues(const QMap<QString, backend::Value>& values);
    static std::optional<Error> checkValue(const backend::Value& value, int maximumElements = maximumListElements);
    // The "revision" of a replace: nothing when it has none; a whole number from 1.
    static std::optional<qint64> revision(const QJsonObject& body, std::optional<Error>& error);
    // The "objectId" a create names for its object: nothing when it names none; an identifier's shape.
    static std::optional<QString> chosenObjectId(const QJsonObject& body, std::optional<Error>& error);
    static std::optional<Error> checkText(const QString& text);
    // values: the stored form (compact JSON) of an object of the class.
    static std::optional<Error> checkStoredSize(const QString& className, const QByteArray& values);

private:
    static std::optional<Error> checkValue(const backend::Value& value, int maximumElements, int& elements);
};

}  // namespace server
