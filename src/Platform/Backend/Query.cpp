/*
 * Builds a find over one class as a list of constraints plus an optional order key, and hands it
 * to the client's engine. Found records become Objects as they arrive, and findObjects gathers
 * them into a list. A fetch by identifier runs on the background queue, and its result reaches the
 * completion through a second closure delivered on the main thread.
 */
#include "Platform/Backend/Query.h"

#include "Platform/Backend/BackgroundQueue.h"
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Engine.h"
#include "Platform/Backend/Error.h"

namespace backend {

Query::Query(const QString& className)
    : m_className(className)
{
}

Query& Query::whereKeyEqualTo(const QString& key, const Value& value)
{
    m_constraints.append({Constraint::Kind::EqualTo, key, value});
    return *this;
}

Query& Query::whereKeyGreaterThanOrEqualTo(const QString& key, const QDateTime& date)
{
    m_constraints.append({Constraint::Kind::GreaterThanOrEqualTo, key, Value(date)});
    return *this;
}

Query& Query::whereKeyContainsAll(const QString& key, const QList<Value>& elements)
{
    m_constraints.append({Constraint::Kind::ContainsAll, key, Value(elements)});
    return *this;
}

Query& Query::orderByAscending(const QString& key)
{
    m_orderKey = key;
    return *this;
}

QList<Object> Query::findObjects(std::optional<Error>& error) const
{
    QList<Object> objects;
    // On failure the partly filled list is dropped, so the caller gets either every object or
    // none.
    if (!findEachObject(error, [&objects](Object&& object) { objects.append(std::move(object)); }))
        return {};
    return objects;
}

bool Query::findEachObject(std::optional<Error>& error, const std::function<void(Object&& object)>& each) const
{
    // Cleared first so that an error left from an earlier call is not read as this find's failure.
    error.reset();
    return Client::engine()->findObjects(m_className, m_constraints, m_orderKey, [&](FoundObject&& found) {
        each(Object::fromFound(m_className, std::move(found)));
    }, error);
}

QStringList Query::keys() const
{
    return keysOf(m_constraints, m_orderKey);
}

QStringList Query::keysOf(const QList<Constraint>& constraints, const std::optional<QString>& orderKey)
{
    QStringList keys;
    for (const Constraint& constraint : constraints)
        keys.append(constraint.key);
    if (orderKey)
        keys.append(*orderKey);
    // A key that is both constrained and ordered by, such as "score" in both, is listed once.
    keys.removeDuplicates();
    return keys;
}

void Query::getObjectInBackground(const QString& objectId, GetCompletion completion) const
{
    // The engine is taken now, on the calling thread. The completion is moved into the worker
    // closure and from there into the delivery.
    BackgroundQueue::run([engine = Client::engine(), className = m_className, objectId,
                          completion = std::move(completion)]() mutable {
        std::optional<Error> error;
        const std::optional<StoredObject> stored = engine->fetchObject(className, objectId, error);
        return BackgroundQueue::Delivery([stored, error, completion = std::move(completion)] {
            if (!completion)
                return;
            if (stored)
                completion(Object::fromStored(*stored), std::nullopt);
            else
                completion(std::nullopt, error);
        });
    });
}

}  // namespace backend
