#include "Platform/Backend/Object.h"

#include "Platform/Backend/BackgroundQueue.h"
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Engine.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/FoundObject.h"
#include "Platform/Backend/KeyedValues.h"
#include "Platform/Backend/StoredObject.h"

namespace backend {

struct Object::Data {
    QString className;
    KeyedValues values;
    // Known once a save has completed or the object came from the store.
    std::optional<QString> objectId;
    // The identifier and revision as the worker knows them: the backend gives the identifier when the first save
    // runs, so that saves and deletes queued behind that save reach the same object, and each save that succeeds
    // moves the revision on for the next. Made when the first work is queued (most objects found are only
    // read); only queued work touches them from then on.
    struct Queued {
        QString id;
        qint64 revision = 0;
    };
    std::shared_ptr<Queued> queued;
    qint64 revision = 0;
    bool saveStarted = false;

    const std::shared_ptr<Queued>& queuedWork()
    {
        if (!queued)
            queued = std::make_shared<Queued>(Queued{objectId.value_or(QString()), revision});
        return queued;
    }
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
    return fromFound(stored.className, FoundObject{stored.objectId, KeyedValues(stored.values), stored.revision});
}

Object Object::fromFound(const QString& className, FoundObject&& found)
{
    auto data = std::make_shared<Data>();
    data->className = className;
    data->values = std::move(found.values);
    data->objectId = std::move(found.objectId);
    data->revision = found.revision;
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
    if (const Value* value = d->values.find(key))
        return *value;
    return std::nullopt;
}

std::optional<Value> Object::takeValue(const QString& key)
{
    return d->values.take(key);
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
    BackgroundQueue::run([engine = Client::engine(), data = d, queued = d->queuedWork(), className = d->className,
                          values = d->values.toMap(), completion = std::move(completion)]() mutable {
        StoredObject object{className, queued->id, values, queued->revision};
        const std::optional<Error> error = engine->saveObject(object);
        if (!error) {
            queued->id = object.objectId;
            queued->revision = object.revision;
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
    BackgroundQueue::run([engine = Client::engine(), className = d->className, queued = d->queuedWork()] {
        // A first save that failed left nothing to delete.
        if (!queued->id.isEmpty())
            engine->deleteObject(className, queued->id);
        return BackgroundQueue::Delivery();
    });
}

}  // namespace backend
