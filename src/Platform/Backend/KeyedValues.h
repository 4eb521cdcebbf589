#pragma once

#include "Platform/Backend/Value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace backend {

// An object's values by key, as one flat array: an object holds a handful of keys, so a look-up compares a few
// names and the whole costs one block of memory, however many keys. Copies share the array until one changes.
class KeyedValues {
public:
    KeyedValues() = default;
    explicit KeyedValues(const QMap<QString, Value>& values);

    void reserve(qsizetype count) { m_entries.reserve(count); }
    // Null for a key that holds nothing.
    const Value* find(const QString& key) const;
    // In place of the key's value, or as a new key.
    void insert(const QString& key, Value value);
    // As a new key, for one known not to be held yet.
    void append(const QString& key, Value value) { m_entries.emplaceBack(key, std::move(value)); }
    bool contains(const QString& key) const { return find(key) != nullptr; }
    // The key's value, moved out; the key then holds nothing.
    std::optional<Value> take(const QString& key);
    // In order of name.
    QStringList keys() const;
    QMap<QString, Value> toMap() const;

private:
    QList<std::pair<QString, Value>> m_entries;
};

}  // namespace backend
