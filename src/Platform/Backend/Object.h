#pragma once

#include "Platform/Backend/Value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace backend {

class Error;
struct FoundObject;
struct StoredObject;

// A keyed object of a named class. Copies of an Object are the same object (shared, like the record of a
// platform client): setting a key through one copy shows through all. Objects belong to the main thread.
class Object {
public:
    using SaveCompletion = std::function<void(bool succeeded, const std::optional<Error>& error)>;

    explicit Object(const QString& className);

    QString className() const;
    // Assigned by the backend when the first save completes; nothing before.
    std::optional<QString> objectId() const;
    // The stored revision the object was fetched or last saved at; 0 when unknown. A save names it, so that it
    // fails with RevisionConflict when somebody else saved the object in between.
    qint64 revision() const;

    // No Value for a key that holds nothing; the null Value for a key set to null.
    std::optional<Value> value(const QString& key) const;
    void setValue(const QString& key, const Value& value);
    // The key's value moved out, for a reader that is done with the object: from then on the key holds nothing,
    // in every copy.
    std::optional<Value> takeValue(const QString& key);
    bool containsKey(const QString& key) const;
    QStringList keys() const;

    // Writes every key the object holds (keys stored by others and not held here stay as they are), on the
    // condition of its revision when it has one.
    // Runs on the client's worker thread in the order started; the completion runs on the main thread.
    void saveInBackground();
    void saveInBackground(SaveCompletion completion);
    // Removes the stored object; an object that was never saved is left alone.
    void deleteInBackground();

    // Made by the client from what the store holds.
    static Object fromStored(const StoredObject& stored);
    static Object fromFound(const QString& className, FoundObject&& found);

private:
    struct Data;
    explicit Object(std::shared_ptr<Data> data);

    std::shared_ptr<Data> d;
};

}  // namespace backend
