#pragma once

#include "Platform/Backend/Value.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace backend {

class TextCache;

// The stored form of an object's values: one compact binary document per object. Each entry is its key's
// number (the store names the keys), then its value's length and the value (a kind byte and its payload), so
// that a reader can step over an entry it cannot read. Integers, floats and dates take eight bytes
// (little-endian); texts are exact UTF-8; a list is its elements in the value form, each with its length.
class Document {
public:
    using Entries = QList<std::pair<qint64, Value>>;

    // How deep lists may nest in a value: a list of texts is one level. The application stores lists of texts;
    // the bound keeps a damaged document from nesting the reader without end.
    static constexpr int maximumDepth = 8;

    Document() = delete;

    static QByteArray encode(const Entries& entries);
    // Nothing for a damaged document: of another format, with an entry that runs past its end, or with lists
    // nested deeper than maximumDepth. An entry of an unknown kind, or whose payload does not fit its kind,
    // reads as missing; the others are kept.
    static std::optional<Entries> decode(const QByteArray& document);
    // The same, each entry handed over as it is read; false for a damaged document, whose entries handed over
    // before then count for nothing.
    // With texts, short texts come from it and stay there for the next document.
    using Entry = std::function<void(qint64 key, Value&& value)>;
    static bool decode(const QByteArray& document, const Entry& entry, TextCache* texts = nullptr);
    // How many entries the document holds, as far as it can be read: what to make room for before decoding.
    static qsizetype entryCount(const QByteArray& document);
    static int depth(const Value& value);

    // One value alone, as a document holds it (also how the store compares list elements that are lists).
    static QByteArray encodeValue(const Value& value);

    // The check value kept beside a document, over it and the object it belongs to, so that damage to either
    // reads as damage rather than as other data.
    static qint64 checksum(const QString& className, const QString& objectId, const QByteArray& document);
    // Readies the calling thread's checksums now: the first one of a process waits some milliseconds for the
    // hashing library to start.
    static void prepareChecksums();
};

}  // namespace backend
