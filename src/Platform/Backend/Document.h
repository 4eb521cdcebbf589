#pragma once

#include "Platform/Backend/Value.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace backend {

// The stored form of an object's values: one compact binary document per object. Each entry is its key, then
// its value's length and the value (a kind byte and its payload), so that a reader can step over an entry it
// cannot read. Integers, floats and dates take eight bytes (little-endian); texts are exact UTF-8; a list is
// its elements in the value form, each with its length.
class Document {
public:
    Document() = delete;

    static QByteArray encode(const QMap<QString, Value>& values);
    // An entry that is damaged or of an unknown kind reads as missing; the others are kept.
    static QMap<QString, Value> decode(const QByteArray& document);

    // One value alone, as a document holds it (also how the store compares list elements that are lists).
    static QByteArray encodeValue(const Value& value);
    static std::optional<Value> decodeValue(const char* bytes, qsizetype size);
};

}  // namespace backend
