#pragma once

#include "Platform/Backend/Object.h"
#include "Platform/Backend/Value.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace backend {

class Error;

// A query over the objects of one class. Constraints combine with "and"; the search runs in the store.
class Query {
public:
    using GetCompletion = std::function<void(const std::optional<Object>& object, const std::optional<Error>& error)>;

    explicit Query(const QString& className);

    // The key holds this value (the null value also matches a missing key).
    Query& whereKeyEqualTo(const QString& key, const Value& value);
    // The key holds a date at or after this one.
    Query& whereKeyGreaterThanOrEqualTo(const QString& key, const QDateTime& date);
    // The key holds a list that has every one of these elements.
    Query& whereKeyContainsAll(const QString& key, const QList<Value>& elements);
    // Ascending by the key's value, in one order on every backend: first the objects without an order value (the
    // key missing or null, a list, a floating NaN), then numbers and dates by value (a date by its milliseconds
    // since the epoch), then texts by their UTF-8 bytes; ties in the order of creation.
    Query& orderByAscending(const QString& key);

    // Blocks the calling thread; gives the matching objects in order, or no objects and an error.
    QList<Object> findObjects(std::optional<Error>& error) const;
    // The same, each object handed to each as it is read, so that no list of them is made; each is the only holder
    // of the object it is given. False and the error when the find fails, and what was handed over then is not the
    // whole answer.
    bool findEachObject(std::optional<Error>& error, const std::function<void(Object&& object)>& each) const;
    // The object of this class with the identifier, fetched on the worker thread; the completion runs on the
    // main thread with the object, or with an error when there is none.
    void getObjectInBackground(const QString& objectId, GetCompletion completion) const;

    struct Constraint {
        enum class Kind { EqualTo, GreaterThanOrEqualTo, ContainsAll };
        Kind kind;
        QString key;
        Value value;
    };

    // The keys the find constrains or orders by, each once: those the store keeps index rows of.
    QStringList keys() const;
    static QStringList keysOf(const QList<Constraint>& constraints, const std::optional<QString>& orderKey);

private:
    QString m_className;
    QList<Constraint> m_constraints;
    std::optional<QString> m_orderKey;
};

}  // namespace backend
