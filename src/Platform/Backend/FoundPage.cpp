/*
 * Reads one page of a find's answer from its JSON text straight into found objects, with a
 * forward-only cursor over the bytes. FoundPage::read walks the outer object, hands each element
 * of "results" to readObject and keeps a string "continuation"; other members are read and let go.
 * readObject requires "objectId" and "values", whose values are read in the wire form, with tagged
 * scalars passed to WireFormat::decodeTagged. The first byte that does not fit makes the whole
 * page nothing.
 */
#include "Platform/Backend/FoundPage.h"

#include "Platform/Backend/Utf8.h"
#include "Platform/Backend/WireFormat.h"

#include <QByteArrayView>
#include <QJsonValue>

#include <cstring>

namespace backend {

namespace {

// As deep as Qt's own reader goes, and deeper than any list the server keeps (at most 1,000 elements, nested
// ones counted), so that a text nested without end cannot exhaust the stack.
constexpr int nestingLimit = 1024;

// Each reading method moves m_at past what it accepted and reports failure on the first byte that
// does not fit; callers then give up the whole read.
class Reader {
public:
    explicit Reader(const QByteArray& json)
        : m_at(json.constData())
        , m_end(json.constData() + json.size())
    {
    }

    bool atEnd()
    {
        skipSpace();
        return m_at == m_end;
    }

    // The next character after white space, or 0 at the end.
    char peek()
    {
        skipSpace();
        return m_at == m_end ? '\0' : *m_at;
    }

    bool take(char expected)
    {
        if (peek() != expected)
            return false;
        ++m_at;
        return true;
    }

    // Reads {"key": value, ...}, calling member(key) at each value, which reads it; false when either fails.
    template <typename Member>
    bool members(Member&& member)
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        // A comma must be followed by another member, so a trailing comma as in {"a": 1,} fails in
        // name().
        do {
            const auto key = name();
            if (!key || !take(':') || !member(*key))
                return false;
        } while (take(','));
        return take('}');
    }

    // Reads [value, ...], calling element() at each value, which reads it.
    template <typename Element>
    bool elements(Element&& element)
    {
        if (!take('['))
            return false;
        if (take(']'))
            return true;
        do {
            if (!element())
                return false;
        } while (take(','));
        return take(']');
    }

    std::optional<QString> string()
    {
        if (!take('"'))
            return std::nullopt;
        QString text;
        // Each pass copies one run of plain bytes at once, then ends at the closing quote or
        // handles one escape.
        for (;;) {
            const char* run = m_at;
            bool ascii = true;
            while (m_at != m_end && *m_at != '"' && *m_at != '\\') {
                const auto byte = uchar(*m_at);
                // Control bytes must be escaped in JSON, so a raw newline inside a string fails
                // it.
                if (byte < 0x20)
                    return std::nullopt;
                ascii = ascii && byte < 0x80;
                ++m_at;
            }
            if (m_at == m_end)
                return std::nullopt;
            const QByteArrayView bytes(run, m_at - run);
            // A run of ASCII is appended without UTF-8 decoding; any other run is decoded only
            // after it is found valid.
            if (ascii)
                text += QLatin1String(bytes.data(), bytes.size());
            else if (bytes.isValidUtf8())
                text += Utf8::decode(bytes.data(), bytes.size());
            else
                return std::nullopt;
            // m_at stands on a quote or a backslash here; either is consumed.
            if (*m_at++ == '"')
                return text;
            if (!escape(text))
                return std::nullopt;
        }
    }

    std::optional<double> number()
    {
        skipSpace();
        const char* start = m_at;
        take('-');
        // One zero, or digits that start with another.
        if (m_at != m_end && *m_at == '0')
            ++m_at;
        else if (m_at == m_end || *m_at < '1' || *m_at > '9' || !digits())
            return std::nullopt;
        // The comma operator steps past the dot before digits are required, so "1." fails while
        // "1.5" passes.
        if (m_at != m_end && *m_at == '.' && (++m_at, !digits()))
            return std::nullopt;
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            // For "-0.5e+3": the minus, the single zero, ".5" and "e+3" are taken in turn, and the
            // span converts to -500.
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (!digits())
                return std::nullopt;
        }
        bool ok = false;
        // Only the span already checked against the JSON grammar is converted.
        const double value = QByteArrayView(start, m_at - start).toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }

    // A value of any kind, read and let go.
    bool skip(int depth = 0)
    {
        // Each nested object or list adds one to depth; past the limit the read fails instead of
        // recursing further.
        if (depth > nestingLimit)
            return false;
        switch (peek()) {
        case '"':
            return string().has_value();
        case '{':
            return members([&](const QString&) { return skip(depth + 1); });
        case '[':
            return elements([&] { return skip(depth + 1); });
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        // Any other first character is tried as a number, so stray text fails there.
        default:
            return number().has_value();
        }
    }

    // A value in the wire form, as WireFormat::decodeValue reads it.
    std::optional<Value> value(int depth = 0)
    {
        if (depth > nestingLimit)
            return std::nullopt;
        // The wire form has no bare numbers or booleans: a 5 or true here fails, as numbers arrive
        // tagged inside an object.
        switch (peek()) {
        case 'n':
            return word("null") ? std::optional<Value>(Value()) : std::nullopt;
        case '"':
            if (auto text = string())
                return Value(*text);
            return std::nullopt;
        case '[': {
            QList<Value> list;
            const bool read = elements([&] {
                auto element = value(depth + 1);
                if (element)
                    list.append(std::move(*element));
                return element.has_value();
            });
            return read ? std::optional<Value>(Value(list)) : std::nullopt;
        }
        case '{':
            // A tagged value holds one scalar only, so it needs no depth.
            return tagged();
        default:
            return std::nullopt;
        }
    }

    // {"key": value, ...} in the wire form.
    bool values(KeyedValues& into)
    {
        // Each value is inserted as soon as it is read; one that fails ends the whole object.
        return members([&](const QString& key) {
            auto read = value();
            if (read)
                into.insert(key, std::move(*read));
            return read.has_value();
        });
    }

private:
    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    bool digits()
    {
        const char* start = m_at;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        return m_at != start;
    }

    bool word(QByteArrayView expected)
    {
        // Matches the literal bytes only; "nullx" passes here and then fails at the separator
        // expected next.
        if (QByteArrayView(m_at, m_end - m_at).startsWith(expected)) {
            m_at += expected.size();
            return true;
        }
        return false;
    }

    std::optional<char16_t> hexUnit()
    {
        if (m_end - m_at < 4)
            return std::nullopt;
        char16_t unit = 0;
        for (const char* end = m_at + 4; m_at != end; ++m_at) {
            const char c = *m_at;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return std::nullopt;
            // For "00e9" the digits 0, 0, 14, 9 build 0xE9, 233.
            unit = char16_t(unit * 16 + digit);
        }
        return unit;
    }

    // The character after a backslash.
    bool escape(QString& text)
    {
        static constexpr char escaped[] = "\"\\/bfnrt";
        static constexpr char meant[] = "\"\\/\b\f\n\r\t";
        if (m_at == m_end)
            return false;
        const char letter = *m_at++;
        if (letter == 'u') {
            const auto unit = hexUnit();
            if (unit)
                text += QChar(*unit);
            return unit.has_value();
        }
        // strchr would find the terminating zero for a zero byte, so that letter is excluded; the
        // index found in escaped picks the same index in meant, 'n' at 5 giving '\n'.
        const char* found = letter == '\0' ? nullptr : std::strchr(escaped, letter);
        if (!found)
            return false;
        text += QLatin1Char(meant[found - escaped]);
        return true;
    }

    // A key, shared with the same key of the objects read before: a page repeats a handful of keys, most of
    // them plain, which are found without making a text.
    std::optional<QString> name()
    {
        // The fast path only covers a key of printable ASCII without escapes that equals one
        // remembered; anything else takes the full string read.
        if (peek() == '"') {
            const char* end = m_at + 1;
            while (end != m_end && *end != '"' && *end != '\\' && uchar(*end) >= 0x20 && uchar(*end) < 0x80)
                ++end;
            if (end != m_end && *end == '"') {
                const QLatin1String plain(m_at + 1, end - m_at - 1);
                for (const QString& known : m_names) {
                    if (known == plain) {
                        // Returning the remembered text shares its data with every earlier use of
                        // the key.
                        m_at = end + 1;
                        return known;
                    }
                }
            }
        }
        auto key = string();
        // At most 64 keys are remembered, which bounds the linear search on a page with many
        // distinct keys.
        if (key && m_names.size() < 64)
            m_names.append(*key);
        return key;
    }

    // {"int": "<digits>"}, {"double": ...} or {"date": <milliseconds>}: one tag and its value.
    std::optional<Value> tagged()
    {
        std::optional<QString> tag;
        QJsonValue inner;
        // Exactly one member is accepted: a second one fails, and {} fails for want of a tag;
        // whether the tag and inner value make a value is for decodeTagged.
        const bool read = members([&](const QString& key) {
            if (tag)
                return false;
            tag = key;
            if (peek() == '"') {
                auto text = string();
                inner = text ? QJsonValue(*text) : QJsonValue();
                return text.has_value();
            }
            const auto number = this->number();
            inner = number ? QJsonValue(*number) : QJsonValue();
            return number.has_value();
        });
        if (!read || !tag)
            return std::nullopt;
        return WireFormat::decodeTagged(*tag, inner);
    }

    const char* m_at;
    const char* const m_end;
    QList<QString> m_names;
};

// {"objectId": ..., "revision": ..., "values": {...}}; other members are let go.
std::optional<FoundObject> readObject(Reader& reader)
{
    // "revision" is read only when its value starts like a number; otherwise it is skipped like
    // any unknown member and stays 0.
    FoundObject object;
    bool hasId = false;
    bool hasValues = false;
    const bool read = reader.members([&](const QString& key) {
        if (key == QLatin1String("objectId")) {
            auto id = reader.string();
            hasId = id.has_value();
            object.objectId = id.value_or(QString());
            return hasId;
        }
        if (key == QLatin1String("values")) {
            // Cleared first, so a repeated "values" member replaces the earlier keys instead of
            // merging with them.
            object.values = KeyedValues();
            hasValues = reader.values(object.values);
            return hasValues;
        }
        const char next = reader.peek();
        if (key == QLatin1String("revision") && (next == '-' || (next >= '0' && next <= '9'))) {
            const auto number = reader.number();
            // The number is turned into a revision by WireFormat::decodeRevision.
            object.revision = number ? WireFormat::decodeRevision(QJsonValue(*number)) : 0;
            return number.has_value();
        }
        return reader.skip();
    });
    if (!read || !hasId || !hasValues)
        return std::nullopt;
    return object;
}

}  // namespace

std::optional<FoundPage> FoundPage::read(const QByteArray& json)
{
    Reader reader(json);
    FoundPage page;
    bool hasResults = false;
    const bool read = reader.members([&](const QString& key) {
        if (key == QLatin1String("results")) {
            // Cleared for the same reason: a second "results" replaces the first one's objects.
            page.objects.clear();
            hasResults = true;
            return reader.elements([&] {
                auto object = readObject(reader);
                if (object)
                    page.objects.append(std::move(*object));
                return object.has_value();
            });
        }
        // A continuation that is not a string, such as null, is skipped and leaves none.
        if (key == QLatin1String("continuation") && reader.peek() == '"') {
            page.continuation = reader.string();
            return page.continuation.has_value();
        }
        return reader.skip();
    });
    // atEnd also rejects anything after the outer object other than white space.
    if (!read || !hasResults || !reader.atEnd())
        return std::nullopt;
    return page;
}

}  // namespace backend
