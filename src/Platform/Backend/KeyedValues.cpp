/*
 * Holds an object's key and value pairs in one unordered list and finds a key by comparing each
 * name in turn. take fills the freed slot with the last entry, keys sorts names only when asked,
 * and toMap rebuilds an ordered map.
 */
#include "Platform/Backend/KeyedValues.h"

#include <algorithm>

namespace backend {

KeyedValues::KeyedValues(const QMap<QString, Value>& values)
{
    // Map keys are unique, so appending each keeps every name in the list once.
    m_entries.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_entries.emplaceBack(it.key(), it.value());
}

const Value* KeyedValues::find(const QString& key) const
{
    for (const auto& [name, value] : m_entries) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

void KeyedValues::insert(const QString& key, Value value)
{
    for (auto& [name, held] : m_entries) {
        if (name == key) {
            held = std::move(value);
            return;
        }
    }
    m_entries.emplaceBack(key, std::move(value));
}

std::optional<Value> KeyedValues::take(const QString& key)
{
    const auto held = std::find_if(m_entries.cbegin(), m_entries.cend(), [&key](const auto& entry) {
        return entry.first == key;
    });
    if (held == m_entries.cend())
        return std::nullopt;
    // The entries are in no order: the last one takes the freed place.
    auto& entry = m_entries[held - m_entries.cbegin()];
    std::optional<Value> value(std::move(entry.second));
    // Example: taking the first of three entries moves the third into slot 0 and drops the last
    // slot, without shifting the second.
    if (&entry != &m_entries.last())
        entry = std::move(m_entries.last());
    m_entries.removeLast();
    return value;
}

QStringList KeyedValues::keys() const
{
    QStringList names;
    names.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        names.append(entry.first);
    std::sort(names.begin(), names.end());
    return names;
}

QMap<QString, Value> KeyedValues::toMap() const
{
    QMap<QString, Value> values;
    for (const auto& [name, value] : m_entries)
        values.insert(name, value);
    return values;
}

}  // namespace backend
