/*
 * Decides access to objects as the store holds them. A Meeting's rights come from its own values,
 * matching the caller's user name against host and attendees. Any other class goes by its stored
 * owner, matched by user id. An attendee's replacement is compared with the stored meeting after
 * that attendee's answer is taken out of both, then checked to name them at most once. readable
 * gives the matching rule as an SQL condition with its parameters.
 */
#include "Server/ObjectAccess.h"

#include "Platform/Backend/JsonReader.h"

#include <QJsonArray>

#include <algorithm>

namespace server {

namespace {

const QString meetingClass = QStringLiteral("Meeting");
const QString hostKey = QStringLiteral("host");
const QString attendeesKey = QStringLiteral("attendees");

QJsonObject storedValues(const PostgresStore::Stored& stored)
{
    return backend::JsonReader::parse(stored.values).object();
}

bool isHost(const QJsonObject& values, const QString& username)
{
    const QJsonValue host = values.value(hostKey);
    // A host given as anything but a string matches nobody.
    return host.isString() && host.toString() == username;
}

bool isAttendee(const QJsonObject& values, const QString& username)
{
    // A missing or non-array attendees field matches nobody.
    return values.value(attendeesKey).toArray().contains(QJsonValue(username));
}

Error forbidden(const QString& message)
{
    return Error(Error::Code::Forbidden, message);
}

Error notFound(const QString& className, const QString& objectId)
{
    return Error(Error::Code::ObjectNotFound,
                 QStringLiteral("No object of class %1 has the identifier %2.").arg(className, objectId));
}

// A list of texts without the name.
QJsonValue without(const QJsonValue& list, const QString& username)
{
    if (!list.isArray())
        return list;
    QJsonArray kept;
    for (const QJsonValue& element : list.toArray()) {
        // Every copy of the name goes; other elements, strings or not, keep their order.
        if (element != QJsonValue(username))
            kept.append(element);
    }
    return kept;
}

// Talking points travel as "text,user,user...", each part escaped so that it holds no comma. A user name is
// digits only, which no escape changes, so the name's own parts are those equal to it.
QJsonValue pointsWithout(const QJsonValue& points, const QString& username)
{
    if (!points.isArray())
        return points;
    QJsonArray kept;
    for (const QJsonValue& point : points.toArray()) {
        if (!point.isString()) {
            kept.append(point);
            continue;
        }
        QStringList parts = point.toString().split(u',');
        // Counting down keeps the indexes still to be seen valid, and part 0, the text, is never
        // removed: for user 12, "12,34,12" becomes "12,34".
        for (qsizetype i = parts.size() - 1; i >= 1; --i) {
            if (parts[i] == username)
                parts.removeAt(i);
        }
        kept.append(parts.join(u','));
    }
    return kept;
}

// The values with every trace of the user's answer taken out; an answer list left empty is as one not held, so
// that an answer may add the list that holds it.
QJsonObject withoutAnswerOf(QJsonObject values, const QString& username)
{
    for (const QString& key : {QStringLiteral("respondedYes"), QStringLiteral("respondedNo")}) {
        // A list that is absent stays absent.
        if (!values.contains(key))
            continue;
        const QJsonValue kept = without(values.value(key), username);
        // Stored without respondedYes and sent with ["7"], user 7's answer compares equal once the
        // emptied list is dropped.
        if (kept.isArray() && kept.toArray().isEmpty())
            values.remove(key);
        else
            values.insert(key, kept);
    }
    const QString points = QStringLiteral("talkingPoints");
    if (values.contains(points))
        values.insert(points, pointsWithout(values.value(points), username));
    return values;
}

// An answer names its attendee once: in one of the two lists, and at most once on each talking point.
bool answersOnce(const QJsonObject& values, const QString& username)
{
    qsizetype lists = 0;
    for (const QString& key : {QStringLiteral("respondedYes"), QStringLiteral("respondedNo")})
        lists += values.value(key).toArray().toVariantList().count(QVariant(username));
    if (lists > 1)
        return false;
    // A point that is not a string splits into an empty text and no users.
    for (const QJsonValue& point : values.value(QStringLiteral("talkingPoints")).toArray()) {
        const QStringList parts = point.toString().split(u',');
        if (std::count(parts.cbegin() + 1, parts.cend(), username) > 1)
            return false;
    }
    return true;
}

}  // namespace

std::optional<Error> ObjectAccess::mayCreate(const QString& className, const Caller& caller, const QJsonObject& values)
{
    // On creation only the host is checked: a meeting naming someone else as host is refused.
    if (className == meetingClass && !isHost(values, caller.username))
        return forbidden(QStringLiteral("A meeting is created with its creator as its host."));
    return std::nullopt;
}

std::optional<Error> ObjectAccess::mayRead(const QString& className, const QString& objectId, const Caller& caller,
                                           const PostgresStore::Stored& stored)
{
    // A meeting is read by name alone, whatever owner is stored.
    if (className == meetingClass) {
        const QJsonObject values = storedValues(stored);
        if (isHost(values, caller.username) || isAttendee(values, caller.username))
            return std::nullopt;
    } else if (!stored.owner.isEmpty() && stored.owner == caller.userId) {
        return std::nullopt;
    }
    // Not found rather than forbidden, so the answer does not tell whether the object exists.
    return notFound(className, objectId);
}

std::optional<Error> ObjectAccess::mayReplace(const QString& className, const Caller& caller,
                                              const PostgresStore::Stored& stored, const QJsonObject& values)
{
    // Other classes need no more than mayRead already allowed.
    if (className != meetingClass)
        return std::nullopt;
    const QJsonObject current = storedValues(stored);
    // A host may change anything but must stay the host.
    if (isHost(current, caller.username)) {
        if (isHost(values, caller.username))
            return std::nullopt;
        return forbidden(QStringLiteral("A meeting keeps its host."));
    }
    if (withoutAnswerOf(values, caller.username) != withoutAnswerOf(current, caller.username))
        return forbidden(QStringLiteral("An attendee changes nothing of a meeting but their own answer."));
    if (!answersOnce(values, caller.username))
        return forbidden(QStringLiteral("An attendee answers once: accepted or declined, each talking point once."));
    return std::nullopt;
}

std::optional<Error> ObjectAccess::mayDelete(const QString& className, const Caller& caller,
                                             const PostgresStore::Stored& stored)
{
    if (className == meetingClass && !isHost(storedValues(stored), caller.username))
        return forbidden(QStringLiteral("Only its host deletes a meeting."));
    return std::nullopt;
}

PostgresStore::Readable ObjectAccess::readable(const QString& className, const Caller& caller)
{
    if (className == meetingClass) {
        const QByteArray name = caller.username.toUtf8();
        // The name goes in once per placeholder; to_jsonb matches host only as a JSON string, as
        // isHost does, and @> matches an attendees array holding it.
        return {QStringLiteral("data -> 'host' = to_jsonb(?::text) OR data -> 'attendees' @> jsonb_build_array(?::text)"),
                {name, name}};
    }
    return {QStringLiteral("owner = ?"), {caller.userId.toUtf8()}};
}

}  // namespace server
