#pragma once

#include "Platform/Backend/Error.h"
#include "Server/PostgresStore.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace server {

using backend::Error;

// Who may do what to an object. A meeting belongs to its people: its host and its attendees read it, its host
// replaces and deletes it, and an attendee may replace it only with their own answer changed. An object of any
// other class belongs to the user who created it. A refusal to someone who may not even read the object says
// that there is no such object.
class ObjectAccess {
public:
    ObjectAccess() = delete;

    struct Caller {
        QString userId;
        QString username;
    };

    // values: the wire form, as the request gives it or the store holds it.
    static std::optional<Error> mayCreate(const QString& className, const Caller& caller, const QJsonObject& values);
    static std::optional<Error> mayRead(const QString& className, const QString& objectId, const Caller& caller,
                                        const PostgresStore::Stored& stored);
    // Asked once the caller may read the object.
    static std::optional<Error> mayReplace(const QString& className, const Caller& caller,
                                           const PostgresStore::Stored& stored, const QJsonObject& values);
    static std::optional<Error> mayDelete(const QString& className, const Caller& caller,
                                          const PostgresStore::Stored& stored);
    // What of a class a find gives the caller.
    static PostgresStore::Readable readable(const QString& className, const Caller& caller);
};

}  // namespace server
