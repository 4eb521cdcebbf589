#include "Platform/Backend/Document.h"

#include "Platform/Backend/TextCache.h"
#include "Platform/Backend/Utf8.h"

#include <QVarLengthArray>
#include <QtEndian>

#include <openssl/evp.h>

#include <cstring>

namespace backend {

namespace {

// Kind bytes; part of the file format.
enum : char { NullKind = 0, TextKind = 1, IntegerKind = 2, DoubleKind = 3, DateKind = 4, ListKind = 5 };

const char formatVersion = 1;

// A length in seven-bit groups, low first, each but the last with the top bit set: at most ten bytes.
qsizetype writeLength(char* out, quint64 length)
{
    qsizetype used = 0;
    while (length >= 0x80) {
        out[used++] = char(0x80 | (length & 0x7F));
        length >>= 7;
    }
    out[used++] = char(length);
    return used;
}

void appendLength(QByteArray& out, quint64 length)
{
    char bytes[10];
    out.append(bytes, writeLength(bytes, length));
}

void appendFixed(QByteArray& out, quint64 bits)
{
    char bytes[8];
    qToLittleEndian(bits, bytes);
    out.append(bytes, 8);
}

void appendValue(QByteArray& out, const Value& value);

void appendSized(QByteArray& out, const QByteArray& bytes)
{
    appendLength(out, quint64(bytes.size()));
    out.append(bytes);
}

void appendValue(QByteArray& out, const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        out.append(NullKind);
        return;
    case Value::Kind::Text:
        out.append(TextKind);
        out.append(Utf8::encode(*value.toText()));
        return;
    case Value::Kind::Integer:
        out.append(IntegerKind);
        appendFixed(out, quint64(*value.toInteger()));
        return;
    case Value::Kind::Double: {
        out.append(DoubleKind);
        const double number = *value.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        appendFixed(out, bits);
        return;
    }
    case Value::Kind::Date:
        out.append(DateKind);
        appendFixed(out, quint64(*value.msecsSinceEpoch()));
        return;
    case Value::Kind::List:
        out.append(ListKind);
        const QList<Value> list = *value.toList();
        for (const Value& element : list)
            appendSized(out, Document::encodeValue(element));
        return;
    }
}

// Reads a variable-length number at the cursor; nothing when it runs past the end or overflows.
std::optional<quint64> readNumber(const char*& cursor, const char* end)
{
    quint64 number = 0;
    for (int shift = 0; cursor < end && shift < 63; shift += 7) {
        const auto byte = quint8(*cursor++);
        number |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return number;
    }
    return std::nullopt;
}

// A length, which must also fit in what is left.
std::optional<qsizetype> readLength(const char*& cursor, const char* end)
{
    const auto length = readNumber(cursor, end);
    if (!length || *length > quint64(end - cursor))
        return std::nullopt;
    return qsizetype(*length);
}

// How many sized values follow, each after a key number when keyed; as far as they can be read.
qsizetype countSized(const char* cursor, const char* end, bool keyed)
{
    qsizetype count = 0;
    while (cursor < end) {
        if (keyed && !readNumber(cursor, end))
            break;
        const auto length = readLength(cursor, end);
        if (!length)
            break;
        cursor += *length;
        ++count;
    }
    return count;
}

// The elements of a list payload when every one is a text, read straight into a list of texts; nothing when any
// is of another kind or the payload does not read whole (the general reader then says which).
std::optional<QStringList> textElements(const char* cursor, const char* end, TextCache* cache)
{
    qsizetype count = 0;
    for (const char* scan = cursor; scan < end; ++count) {
        const auto length = readLength(scan, end);
        if (!length || *length < 1 || scan[0] != TextKind)
            return std::nullopt;
        scan += *length;
    }
    QStringList texts;
    texts.reserve(count);
    while (cursor < end) {
        const qsizetype length = *readLength(cursor, end);
        texts.append(cache ? cache->text(cursor + 1, length - 1) : Utf8::decode(cursor + 1, length - 1));
        cursor += length;
    }
    return texts;
}

std::optional<quint64> readFixed(const char* bytes, qsizetype size)
{
    if (size != 8)
        return std::nullopt;
    return qFromLittleEndian<quint64>(bytes);
}

// The value at bytes, its lists starting at depth; nothing when it does not fit its kind, or when it nests
// deeper than a document may (tooDeep then says so: the whole document is damaged, not just the entry).
std::optional<Value> decodeValue(const char* bytes, qsizetype size, int depth, bool& tooDeep, TextCache* texts)
{
    if (size < 1)
        return std::nullopt;
    const char* payload = bytes + 1;
    const qsizetype payloadSize = size - 1;
    switch (bytes[0]) {
    case NullKind:
        return payloadSize == 0 ? std::optional<Value>(Value()) : std::nullopt;
    case TextKind:
        return Value(texts ? texts->text(payload, payloadSize) : Utf8::decode(payload, payloadSize));
    case IntegerKind:
        if (const auto bits = readFixed(payload, payloadSize))
            return Value(qint64(*bits));
        return std::nullopt;
    case DoubleKind:
        if (const auto bits = readFixed(payload, payloadSize)) {
            double number = 0;
            std::memcpy(&number, &*bits, sizeof number);
            return Value(number);
        }
        return std::nullopt;
    case DateKind:
        if (const auto bits = readFixed(payload, payloadSize))
            return Value::fromMSecsSinceEpoch(qint64(*bits));
        return std::nullopt;
    case ListKind: {
        if (depth >= Document::maximumDepth) {
            tooDeep = true;
            return std::nullopt;
        }
        const char* cursor = payload;
        const char* end = payload + payloadSize;
        if (const auto allTexts = textElements(cursor, end, texts))
            return Value(*allTexts);
        QList<Value> list;
        list.reserve(countSized(cursor, end, false));
        while (cursor < end) {
            const auto length = readLength(cursor, end);
            if (!length)
                return std::nullopt;
            auto element = decodeValue(cursor, *length, depth + 1, tooDeep, texts);
            if (!element)
                return std::nullopt;
            list.append(std::move(*element));
            cursor += *length;
        }
        return Value(list);
    }
    default:
        return std::nullopt;
    }
}

// Every read of an object checks it: OpenSSL's SHA-256 uses the processor's instructions for it where there are
// any, and the context is made once per thread.
struct Sha256 {
    EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~Sha256()
    {
        EVP_MD_CTX_free(context);
        EVP_MD_free(sha256);
    }
};

Sha256& sha256()
{
    thread_local Sha256 t_sha256;
    return t_sha256;
}

}  // namespace

void Document::prepareChecksums()
{
    sha256();
}

QByteArray Document::encodeValue(const Value& value)
{
    QByteArray out;
    appendValue(out, value);
    return out;
}

int Document::depth(const Value& value)
{
    int deepest = 0;
    for (const Value& element : value.toList().value_or(QList<Value>()))
        deepest = std::max(deepest, depth(element));
    return value.kind() == Value::Kind::List ? deepest + 1 : 0;
}

qint64 Document::checksum(const QString& className, const QString& objectId, const QByteArray& document)
{
    Sha256& hash = sha256();
    if (!hash.sha256 || !hash.context || !EVP_DigestInit_ex2(hash.context, hash.sha256, nullptr))
        return 0;
    const auto add = [&hash](const char* bytes, qsizetype size) {
        char length[10];
        EVP_DigestUpdate(hash.context, length, size_t(writeLength(length, quint64(size))));
        EVP_DigestUpdate(hash.context, bytes, size_t(size));
    };
    // Names and identifiers are ASCII but for rare ones, which take the exact conversion.
    const auto addText = [&add](const QString& text) {
        QVarLengthArray<char, 64> ascii;
        for (const QChar c : text) {
            if (c.unicode() >= 0x80) {
                const QByteArray bytes = Utf8::encode(text);
                add(bytes.constData(), bytes.size());
                return;
            }
            ascii.append(char(c.unicode()));
        }
        add(ascii.constData(), ascii.size());
    };
    addText(className);
    addText(objectId);
    add(document.constData(), document.size());
    unsigned char digest[EVP_MAX_MD_SIZE];
    if (!EVP_DigestFinal_ex(hash.context, digest, nullptr))
        return 0;
    return qFromLittleEndian<qint64>(digest);
}

QByteArray Document::encode(const Entries& entries)
{
    QByteArray out;
    out.append(formatVersion);
    for (const auto& [key, value] : entries) {
        appendLength(out, quint64(key));
        appendSized(out, encodeValue(value));
    }
    return out;
}

std::optional<Document::Entries> Document::decode(const QByteArray& document)
{
    Entries entries;
    entries.reserve(entryCount(document));
    if (!decode(document, [&entries](qint64 key, Value&& value) { entries.append({key, std::move(value)}); }))
        return std::nullopt;
    return entries;
}

qsizetype Document::entryCount(const QByteArray& document)
{
    if (document.isEmpty())
        return 0;
    return countSized(document.constData() + 1, document.constData() + document.size(), true);
}

bool Document::decode(const QByteArray& document, const Entry& entry, TextCache* texts)
{
    if (document.isEmpty() || document[0] != formatVersion)
        return false;
    const char* cursor = document.constData() + 1;
    const char* end = document.constData() + document.size();
    while (cursor < end) {
        const auto key = readNumber(cursor, end);
        if (!key)
            return false;
        const auto valueLength = readLength(cursor, end);
        if (!valueLength)
            return false;
        bool tooDeep = false;
        auto value = decodeValue(cursor, *valueLength, 0, tooDeep, texts);
        if (tooDeep)
            return false;
        if (value)
            entry(qint64(*key), std::move(*value));
        cursor += *valueLength;
    }
    return true;
}

}  // namespace backend
