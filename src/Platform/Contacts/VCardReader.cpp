#include "Platform/Contacts/VCardReader.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace contacts {

namespace {

QStringView unquoted(QStringView value)
{
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.sliced(1, value.size() - 2);
    return value;
}

// The position of the first ch outside double quotes, or -1.
qsizetype indexOutsideQuotes(QStringView text, QChar ch)
{
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"')
            quoted = !quoted;
        else if (text[i] == ch && !quoted)
            return i;
    }
    return -1;
}

// One content line, "group.NAME;PARAM=a,b;PARAM2="x:y":value", as views into the line. The parameters are
// scanned again for each question asked of them instead of being kept as strings: a line of millions of
// parameters then costs no more memory than itself.
struct Property {
    QString name;       // upper case, group dropped
    QStringView params; // everything between the name and the colon
    QStringView value;  // raw, still escaped

    // Calls visit(name, value) for each parameter in order; a bare parameter ("CELL") has an empty name.
    // Empty parameters (";;") carry nothing and are skipped.
    void forEachParam(const std::function<void(QStringView, QStringView)>& visit) const
    {
        QStringView rest = params;
        while (!rest.isEmpty()) {
            qsizetype end = indexOutsideQuotes(rest, u';');
            if (end < 0)
                end = rest.size();
            const QStringView parameter = rest.first(end).trimmed();
            rest = end < rest.size() ? rest.sliced(end + 1) : QStringView();
            if (parameter.isEmpty())
                continue;
            const qsizetype equals = parameter.indexOf(u'=');
            if (equals < 0)
                visit(QStringView(), parameter);
            else
                visit(parameter.first(equals).trimmed(), unquoted(parameter.sliced(equals + 1).trimmed()));
        }
    }

    // Calls visit for each comma-separated value of the parameters of that name, in order.
    void forEachParamValue(QStringView paramName, const std::function<void(QStringView)>& visit) const
    {
        forEachParam([&](QStringView name, QStringView value) {
            if (name.compare(paramName, Qt::CaseInsensitive) != 0)
                return;
            for (const QStringView part : value.tokenize(u',', Qt::SkipEmptyParts))
                visit(part);
        });
    }

    bool hasParamValue(QStringView paramName, QStringView wanted) const
    {
        bool found = false;
        forEachParamValue(paramName, [&](QStringView value) {
            found = found || value.compare(wanted, Qt::CaseInsensitive) == 0;
        });
        return found;
    }

    bool hasBareParam(QStringView wanted) const
    {
        bool found = false;
        forEachParam([&](QStringView name, QStringView value) {
            found = found || (name.isEmpty() && value.compare(wanted, Qt::CaseInsensitive) == 0);
        });
        return found;
    }

    bool isQuotedPrintable() const
    {
        return hasParamValue(u"ENCODING", u"QUOTED-PRINTABLE") || hasBareParam(u"QUOTED-PRINTABLE");
    }

    QString firstParamValue(QStringView paramName) const
    {
        std::optional<QString> first;
        forEachParamValue(paramName, [&](QStringView value) {
            if (!first)
                first = value.toString();
        });
        return first.value_or(QString());
    }
};

// A line without an unquoted colon, or without a name, is malformed.
std::optional<Property> parseLine(QStringView line)
{
    const qsizetype colon = indexOutsideQuotes(line, u':');
    if (colon <= 0)
        return std::nullopt;
    const QStringView head = line.first(colon);
    qsizetype nameEnd = indexOutsideQuotes(head, u';');
    if (nameEnd < 0)
        nameEnd = head.size();
    QStringView name = head.first(nameEnd).trimmed();
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
        name = name.sliced(dot + 1);
    if (name.isEmpty())
        return std::nullopt;
    return Property{name.toString().toUpper(), nameEnd < head.size() ? head.sliced(nameEnd + 1) : QStringView(),
                    line.sliced(colon + 1)};
}

QString unescaped(QStringView value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            result += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
        } else {
            result += value[i];
        }
    }
    return result;
}

// The first count components of a structured value (N), split at unescaped semicolons; missing ones are empty.
QStringList components(QStringView value, qsizetype count)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size() && parts.size() < count; ++i) {
        if (value[i] == u'\\') {
            ++i;
        } else if (value[i] == u';') {
            parts.append(unescaped(value.sliced(start, i - start)));
            start = i + 1;
        }
    }
    if (parts.size() < count)
        parts.append(unescaped(value.sliced(std::min(start, value.size()))));
    while (parts.size() < count)
        parts.append(QString());
    return parts;
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Decodes quoted-printable text: the bytes of each run of escapes in the card's charset (UTF-8 unless it says
// otherwise); the characters between escapes were read from the file as UTF-8 already and stay as they are.
QString decodedQuotedPrintable(QStringView value, const QString& charset)
{
    const QByteArray charsetName = charset.isEmpty() ? QByteArray("UTF-8") : charset.toLatin1();
    QStringDecoder decoder(charsetName.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result;
    result.reserve(value.size());
    QByteArray escapes;
    const auto flushEscapes = [&] {
        if (!escapes.isEmpty())
            result += decoder.decode(escapes);
        escapes.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'=' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 && hexDigit(value[i + 2]) >= 0) {
            escapes += char(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
            i += 2;
        } else {
            flushEscapes();
            result += value[i];
        }
    }
    flushEscapes();
    return result;
}

// A text value with its encoding undone, kept structured (escapes and semicolons still in place).
QString textValue(const Property& property)
{
    if (!property.isQuotedPrintable())
        return property.value.toString();
    return decodedQuotedPrintable(property.value, property.firstParamValue(u"CHARSET"));
}

std::optional<QByteArray> decodedBase64(QStringView text)
{
    QByteArray latin1;
    latin1.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            latin1 += c.toLatin1();
    }
    const auto result = QByteArray::fromBase64Encoding(latin1, QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return std::nullopt;
    return result.decoded;
}

// PHOTO inline as base64 (3.0 "ENCODING=b", 2.1 "ENCODING=BASE64") or as a data URI (4.0).
// Photos by reference (an http address) are not fetched.
std::optional<QByteArray> photoData(const Property& property)
{
    const QStringView value = property.value;
    if (value.startsWith(u"data:", Qt::CaseInsensitive)) {
        const qsizetype comma = value.indexOf(u',');
        if (comma < 0 || !value.first(comma).endsWith(u";base64", Qt::CaseInsensitive))
            return std::nullopt;
        return decodedBase64(value.sliced(comma + 1));
    }
    const bool inline64 = property.hasParamValue(u"ENCODING", u"b") || property.hasParamValue(u"ENCODING", u"BASE64")
                          || property.hasBareParam(u"BASE64");
    if (!inline64)
        return std::nullopt;
    return decodedBase64(value);
}

// The number of a tel: URI ends where its parameters (";ext=", ";phone-context=") begin.
QString numberOfValue(QStringView value)
{
    QString number = unescaped(value).trimmed();
    if (number.startsWith(u"tel:", Qt::CaseInsensitive)) {
        number = number.mid(4);
        if (const qsizetype parameters = number.indexOf(u';'); parameters >= 0)
            number.truncate(parameters);
    }
    return number;
}

// The kind of number: the first type that says more than "voice", "pref" or "internet", else the first type.
QString phoneLabel(const Property& property)
{
    std::optional<QString> first;
    std::optional<QString> telling;
    const auto consider = [&](QStringView type) {
        if (!first)
            first = type.toString().toLower();
        if (!telling && type.compare(u"voice", Qt::CaseInsensitive) != 0
            && type.compare(u"pref", Qt::CaseInsensitive) != 0 && type.compare(u"internet", Qt::CaseInsensitive) != 0)
            telling = type.toString().toLower();
    };
    property.forEachParamValue(u"TYPE", consider);
    property.forEachParam([&](QStringView name, QStringView value) {
        if (name.isEmpty())
            consider(value);
    });
    return telling.value_or(first.value_or(QString()));
}

// Cards that give only a formatted name are split into given and family name at the last blank.
void namesFromFormattedName(Contact& contact, const QString& formattedName)
{
    const QString name = formattedName.trimmed();
    const qsizetype blank = name.lastIndexOf(u' ');
    if (blank < 0) {
        contact.givenName = name;
        return;
    }
    contact.givenName = name.left(blank).trimmed();
    contact.familyName = name.mid(blank + 1);
}

// The card being read, property by property.
struct Card {
    Contact contact;
    std::optional<QString> formattedName;
    bool hasStructuredName = false;
    // A line that is not a property was met: the card reads no further.
    bool malformed = false;

    void add(QStringView line)
    {
        if (malformed || line.trimmed().isEmpty())
            return;
        const std::optional<Property> property = parseLine(line);
        if (!property) {
            malformed = true;
            return;
        }
        if (property->name == "N") {
            const QStringList parts = components(textValue(*property), 3);
            contact.familyName = parts[0].trimmed();
            contact.givenName = parts[1].trimmed();
            contact.middleName = parts[2].trimmed();
            hasStructuredName = true;
        } else if (property->name == "FN") {
            formattedName = unescaped(textValue(*property));
        } else if (property->name == "NICKNAME") {
            contact.nickname = unescaped(textValue(*property)).trimmed();
        } else if (property->name == "TEL") {
            contact.phoneNumbers.append(PhoneNumber{phoneLabel(*property), numberOfValue(property->value)});
        } else if (property->name == "PHOTO") {
            if (!contact.imageData)
                contact.imageData = photoData(*property);
        } else if (property->name == "UID") {
            contact.identifier = unescaped(property->value).trimmed();
        }
    }

    Contact finished(const QString& fallbackIdentifier) &&
    {
        const bool namesEmpty =
            contact.givenName.isEmpty() && contact.familyName.isEmpty() && contact.middleName.isEmpty();
        if ((!hasStructuredName || namesEmpty) && formattedName)
            namesFromFormattedName(contact, *formattedName);
        if (contact.identifier.isEmpty())
            contact.identifier = fallbackIdentifier;
        return std::move(contact);
    }
};

// Joins folded lines: a line that starts with a blank or a tab continues the one before it, and a
// quoted-printable value of old exports continues after a line that ends with "=". Lines end at CR, LF or
// CRLF. Each character is looked at a bounded number of times, so the work is linear in the text.
class LogicalLines {
public:
    explicit LogicalLines(QStringView text)
        : m_text(text)
    {
        m_hasPhysical = nextPhysical();
    }

    // The next logical line; false at the end. ended tells whether the line is whole: ended by a line break
    // and not waiting for the continuation of a soft break.
    bool next(QStringView& line, bool& ended)
    {
        if (!m_hasPhysical)
            return false;
        const QStringView first = m_physical;
        bool lastEnded = m_physicalEnded;
        bool joined = false;
        // The head, up to the first colon, says whether the value is quoted-printable; until the colon
        // comes, the whole line is head.
        qsizetype colon = first.indexOf(u':');
        bool quotedPrintable = isQuotedPrintableHead(colon >= 0 ? first.first(colon) : first);
        for (;;) {
            m_hasPhysical = nextPhysical();
            const QStringView current = joined ? QStringView(m_joined) : first;
            const bool softBreak = quotedPrintable && current.endsWith(u'=');
            const bool folded = m_hasPhysical && !m_physical.isEmpty()
                                && (m_physical[0] == u' ' || m_physical[0] == u'\t');
            if (!m_hasPhysical || (!softBreak && !folded)) {
                line = current;
                ended = lastEnded && !softBreak;
                return true;
            }
            if (!joined) {
                m_joined = first.toString();
                joined = true;
            }
            if (softBreak)
                m_joined.chop(1);
            const qsizetype appendedAt = m_joined.size();
            m_joined += softBreak ? m_physical : m_physical.sliced(1);
            lastEnded = m_physicalEnded;
            if (colon < 0) {
                const QStringView all(m_joined);
                const qsizetype found = all.sliced(appendedAt).indexOf(u':');
                if (found >= 0) {
                    colon = appendedAt + found;
                    quotedPrintable = isQuotedPrintableHead(all.first(colon));
                } else {
                    // The keyword may straddle the join.
                    const qsizetype overlap = std::max<qsizetype>(0, appendedAt - keyword.size());
                    quotedPrintable = quotedPrintable || isQuotedPrintableHead(all.sliced(overlap));
                }
            }
        }
    }

private:
    static constexpr QStringView keyword = u"QUOTED-PRINTABLE";

    static bool isQuotedPrintableHead(QStringView head) { return head.contains(keyword, Qt::CaseInsensitive); }

    bool nextPhysical()
    {
        if (m_position >= m_text.size())
            return false;
        qsizetype end = m_position;
        while (end < m_text.size() && m_text[end] != u'\n' && m_text[end] != u'\r')
            ++end;
        m_physical = m_text.sliced(m_position, end - m_position);
        m_physicalEnded = end < m_text.size();
        m_position = end;
        if (m_position < m_text.size() && m_text[m_position] == u'\r')
            ++m_position;
        if (m_position < m_text.size() && m_text[m_position] == u'\n')
            ++m_position;
        return true;
    }

    QStringView m_text;
    qsizetype m_position = 0;
    QStringView m_physical;
    bool m_physicalEnded = false;
    bool m_hasPhysical = false;
    QString m_joined;
};

}  // namespace

QList<Contact> VCardReader::read(const QByteArray& data, const QString& sourceName)
{
    // A byte-order mark names the file's encoding (exporters write UTF-16 with one); without it the file is UTF-8.
    QStringDecoder decoder(QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(data);
    QList<Contact> contacts;
    std::optional<Card> card;
    int position = 0;
    const auto identifier = [&] { return QStringLiteral("%1#%2").arg(sourceName).arg(position); };
    LogicalLines lines(text);
    QStringView line;
    bool ended = false;
    while (lines.next(line, ended)) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.compare(u"BEGIN:VCARD", Qt::CaseInsensitive) == 0) {
            // A card that never ended is dropped; the new one starts afresh.
            card.emplace();
            ++position;
        } else if (trimmed.compare(u"END:VCARD", Qt::CaseInsensitive) == 0) {
            if (card && !card->malformed)
                contacts.append(std::move(*card).finished(identifier()));
            card.reset();
        } else if (card) {
            // The file's last card may have lost its end: it keeps the properties that are whole.
            if (ended)
                card->add(line);
            else
                card->malformed = true;
        }
    }
    if (card)
        contacts.append(std::move(*card).finished(identifier()));
    return contacts;
}

}  // namespace contacts
