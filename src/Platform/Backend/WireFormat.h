#pragma once

#include "Platform/Backend/Query.h"
#include "Platform/Backend/StoredObject.h"
#include "Platform/Backend/Value.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace backend {

// The JSON form in which values, objects and find constraints travel between the client and the server
// (docs/backend-api.md). Decoding never trusts its input: a shape it does not know gives nothing.
class WireFormat {
public:
    WireFormat() = delete;

    static QJsonValue encode(const Value& value);
    static std::optional<Value> decodeValue(const QJsonValue& json);
    // The value of {"<tag>": inner}: "int", "double" or "date".
    static std::optional<Value> decodeTagged(const QString& tag, const QJsonValue& inner);
    // An object's "revision": a whole number from 0, anything else counting as none (0).
    static qint64 decodeRevision(const QJsonValue& revision);

    static QJsonObject encode(const QMap<QString, Value>& values);
    static std::optional<QMap<QString, Value>> decodeValues(const QJsonValue& json);

    // {"objectId": ..., "values": {...}}
    static QJsonObject encode(const StoredObject& object);
    static std::optional<StoredObject> decodeObject(const QString& className, const QJsonValue& json);

    static QJsonArray encode(const QList<Query::Constraint>& constraints);
    static std::optional<QList<Query::Constraint>> decodeConstraints(const QJsonValue& json);
};

}  // namespace backend
