#include "Platform/Backend/KeyedValues.h"

#include <algorithm>

namespace backend {

KeyedValues::KeyedValues(const QMap<QString, Value>& values)
{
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
