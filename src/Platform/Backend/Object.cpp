#include "Platform/Backend/Object.h"

#include "Platform/Backend/BackgroundQueue.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Store.h"
#include "Platform/Backend/StoredObject.h"

namespace backend {

struct Object::Data {
    QString className;
    QMap<QString, Value> values;
    // Known once a save has completed or the object came from the store.
    std::optional<QString> objectId;
    // Reserved at the first save, so that saves and deletes started before it completes reach the same object.
    QString storageId;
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
    data->storageId = stored.objectId;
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
    const bool existing = d->objectId.has_value();
    if (d->storageId.isEmpty())
        d->storageId = Store::newObjectId();
    const StoredObject snapshot{d->className, d->storageId, d->values};
    BackgroundQueue::run([data = d, snapshot, existing, completion = std::move(completion)]() mutable {
        const std::optional<Error> error = Store::saveObject(snapshot, existing);
        return BackgroundQueue::Delivery(
            [data = std::move(data), error, id = snapshot.objectId, completion = std::move(completion)] {
            if (!error)
                data->objectId = id;
            if (completion)
                completion(!error, error);
        });
    });
}

void Object::deleteInBackground()
{
    if (d->storageId.isEmpty())
        return;
    BackgroundQueue::run([className = d->className, id = d->storageId] {
        Store::deleteObject(className, id);
        return BackgroundQueue::Delivery();
    });
}

}  // namespace backend
