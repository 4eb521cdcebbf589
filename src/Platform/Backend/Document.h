#pragma once

#include "Platform/Backend/Value.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

namespace backend {

// The stored form of an object's values: one compact binary document per object. Each entry is its key's
// number (the store names the keys), then its value's length and the value (a kind byte and its payload), so
// that a reader can step over an entry it cannot read. Integers, floats and dates take eight bytes
// (little-endian); texts are exact UTF-8; a list is its elements in the value form, each with its length.
class Document {
public:
    using Entries = QList<std::pair<qint64, Value>>;

    Document() = delete;

    static QByteArray encode(const Entries& entries);
    // An entry that is damaged or of an unknown kind reads as missing; the others are kept.
    static Entries decode(const QByteArray& document);

    // One value alone, as a document holds it (also how the store compares list elements that are lists).
    static QByteArray encodeValue(const Value& value);
    static std::optional<Value> decodeValue(const char* bytes, qsizetype size);
};

}  // namespace backend
