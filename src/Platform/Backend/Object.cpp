#include "Platform/Backend/Object.h"

#include "Platform/Backend/BackgroundQueue.h"
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Engine.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/StoredObject.h"

namespace backend {

struct Object::Data {
    QString className;
    QMap<QString, Value> values;
    // Known once a save has completed or the object came from the store.
    std::optional<QString> objectId;
    // The identifier as the worker knows it: the backend gives it when the first save runs, so that saves and
    // deletes queued behind that save reach the same object. Only queued work touches it once work is queued.
    std::shared_ptr<QString> storedId = std::make_shared<QString>();
    // Likewise the revision a queued save names: each save that succeeds moves it on for the next.
    std::shared_ptr<qint64> storedRevision = std::make_shared<qint64>(0);
    qint64 revision = 0;
    bool saveStarted = false;
};

Object::Object(const QString& className)
    : d(std::make_shared<Data>())
{
    d->className = className;
}

Object::Object(std::shared_ptr<Data> data)
    : d(std::move(data))
{
}

Object Object::fromStored(const StoredObject& stored)
{
    auto data = std::make_shared<Data>();
    data->className = stored.className;
    data->values = stored.values;
    data->objectId = stored.objectId;
    *data->storedId = stored.objectId;
    data->revision = stored.revision;
    *data->storedRevision = stored.revision;
    data->saveStarted = true;
    return Object(std::move(data));
}

QString Object::className() const
{
    return d->className;
}

std::optional<QString> Object::objectId() const
{
    return d->objectId;
}

qint64 Object::revision() const
{
    return d->revision;
}

std::optional<Value> Object::value(const QString& key) const
{
    const auto it = d->values.constFind(key);
    if (it == d->values.cend())
        return std::nullopt;
    return *it;
}

void Object::setValue(const QString& key, const Value& value)
{
    d->values.insert(key, value);
}

bool Object::containsKey(const QString& key) const
{
    return d->values.contains(key);
}

QStringList Object::keys() const
{
    return d->values.keys();
}

void Object::saveInBackground()
{
    saveInBackground(SaveCompletion());
}

void Object::saveInBackground(SaveCompletion completion)
{
    d->saveStarted = true;
    BackgroundQueue::run([engine = Client::engine(), data = d, storedId = d->storedId,
                          storedRevision = d->storedRevision, className = d->className, values = d->values,
                          completion = std::move(completion)]() mutable {
        StoredObject object{className, *storedId, values, *storedRevision};
        const std::optional<Error> error = engine->saveObject(object);
        if (!error) {
            *storedId = object.objectId;
            *storedRevision = object.revision;
        }
        return BackgroundQueue::Delivery([data = std::move(data), error, id = object.objectId,
                                          revision = object.revision, completion = std::move(completion)] {
            if (!error) {
                data->objectId = id;
                data->revision = revision;
            }
            if (completion)
                completion(!error, error);
        });
    });
}

void Object::deleteInBackground()
{
    if (!d->saveStarted)
        return;
    BackgroundQueue::run([engine = Client::engine(), className = d->className, storedId = d->storedId] {
        // A first save that failed left nothing to delete.
        if (!storedId->isEmpty())
            engine->deleteObject(className, *storedId);
        return BackgroundQueue::Delivery();
    });
}

}  // namespace backend
