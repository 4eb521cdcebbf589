#include "Platform/Contacts/VCardReader.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace contacts {

namespace {

struct Property {
    QString name;                          // upper case, group dropped
    QList<QPair<QString, QString>> params; // names upper case; a bare parameter ("CELL") has an empty name
    QString value;                         // raw, still escaped

    QStringList paramValues(const QString& paramName) const
    {
        QStringList values;
        for (const auto& [name, value] : params) {
            if (name == paramName)
                values += value.split(',', Qt::SkipEmptyParts);
        }
        return values;
    }

    bool hasParamValue(const QString& paramName, const QString& wanted) const
    {
        for (const QString& value : paramValues(paramName)) {
            if (value.compare(wanted, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    bool isQuotedPrintable() const
    {
        if (hasParamValue("ENCODING", "QUOTED-PRINTABLE"))
            return true;
        for (const auto& [name, value] : params) {
            if (name.isEmpty() && value.compare("QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
};

// Joins folded lines: a line that starts with a blank or a tab continues the one before it.
// Quoted-printable values of old exports continue after a line that ends with "=".
QStringList unfoldedLines(const QString& text)
{
    QStringList lines;
    bool softBreak = false;
    for (QString line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!lines.isEmpty() && softBreak) {
            lines.last().chop(1);
            lines.last() += line;
        } else if (!lines.isEmpty() && !line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
            lines.last() += line.mid(1);
        } else {
            lines.append(line);
        }
        const QString& current = lines.last();
        softBreak = current.endsWith('=') && current.contains("QUOTED-PRINTABLE", Qt::CaseInsensitive)
                    && current.indexOf(':') < current.size() - 1;
    }
    return lines;
}

QString unquoted(QString value)
{
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

// Splits "group.NAME;PARAM=a,b;PARAM2="x:y":value"; a line without an unquoted colon is malformed.
std::optional<Property> parseLine(const QString& line)
{
    int colon = -1;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return std::nullopt;

    QStringList pieces;
    QString piece;
    quoted = false;
    for (const QChar c : QStringView(line).left(colon)) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            pieces.append(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.append(piece);

    Property property;
    QString name = pieces.takeFirst().trimmed();
    if (const int dot = name.lastIndexOf('.'); dot >= 0)
        name = name.mid(dot + 1);
    if (name.isEmpty())
        return std::nullopt;
    property.name = name.toUpper();
    for (const QString& parameter : pieces) {
        const int equals = parameter.indexOf('=');
        if (equals < 0)
            property.params.append({QString(), parameter.trimmed()});
        else
            property.params.append({parameter.left(equals).trimmed().toUpper(), unquoted(parameter.mid(equals + 1).trimmed())});
    }
    property.value = line.mid(colon + 1);
    return property;
}

QString unescaped(QStringView value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            result += (next == 'n' || next == 'N') ? QChar('\n') : next;
        } else {
            result += value[i];
        }
    }
    return result;
}

// The components of a structured value (N), split at unescaped semicolons.
QStringList components(const QString& value)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            ++i;
        } else if (value[i] == ';') {
            parts.append(unescaped(QStringView(value).sliced(start, i - start)));
            start = i + 1;
        }
    }
    parts.append(unescaped(QStringView(value).sliced(start)));
    return parts;
}

int hexDigit(QChar c)
{
    if (c >= '0' && c <= '9')
        return c.unicode() - '0';
    const QChar lower = c.toLower();
    if (lower >= 'a' && lower <= 'f')
        return lower.unicode() - 'a' + 10;
    return -1;
}

// Decodes quoted-printable text in the card's charset (UTF-8 unless it says otherwise).
QString decodedQuotedPrintable(const QString& value, const QString& charset)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '=' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 && hexDigit(value[i + 2]) >= 0) {
            bytes += char(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
            i += 2;
        } else {
            bytes += value[i].toLatin1();
        }
    }
    const QByteArray charsetName = charset.isEmpty() ? QByteArray("UTF-8") : charset.toLatin1();
    QStringDecoder decoder(charsetName.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

// A text value with its escapes and encoding undone, kept structured (semicolons still in place).
QString textValue(const Property& property)
{
    if (!property.isQuotedPrintable())
        return property.value;
    const QStringList charsets = property.paramValues("CHARSET");
    return decodedQuotedPrintable(property.value, charsets.isEmpty() ? QString() : charsets.first());
}

std::optional<QByteArray> decodedBase64(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return std::nullopt;
    return result.decoded;
}

// PHOTO inline as base64 (3.0 "ENCODING=b", 2.1 "ENCODING=BASE64") or as a data URI (4.0).
// Photos by reference (an http address) are not fetched.
std::optional<QByteArray> photoData(const Property& property)
{
    const QString& value = property.value;
    if (value.startsWith("data:", Qt::CaseInsensitive)) {
        const int comma = value.indexOf(',');
        if (comma < 0 || !value.left(comma).endsWith(";base64", Qt::CaseInsensitive))
            return std::nullopt;
        return decodedBase64(value.mid(comma + 1));
    }
    const bool inline64 = property.hasParamValue("ENCODING", "b") || property.hasParamValue("ENCODING", "BASE64");
    bool bareBase64 = false;
    for (const auto& [name, parameter] : property.params)
        bareBase64 = bareBase64 || (name.isEmpty() && parameter.compare("BASE64", Qt::CaseInsensitive) == 0);
    if (!inline64 && !bareBase64)
        return std::nullopt;
    return decodedBase64(value);
}

PhoneNumber phoneNumber(const Property& property)
{
    QString number = unescaped(property.value).trimmed();
    if (number.startsWith("tel:", Qt::CaseInsensitive))
        number = number.mid(4);
    QStringList types = property.paramValues("TYPE");
    for (const auto& [name, value] : property.params) {
        if (name.isEmpty())
            types.append(value);
    }
    QString label;
    for (const QString& type : types) {
        const QString lower = type.toLower();
        if (lower != "voice" && lower != "pref" && lower != "internet") {
            label = lower;
            break;
        }
    }
    if (label.isEmpty() && !types.isEmpty())
        label = types.first().toLower();
    return PhoneNumber{label, number};
}

// Cards that give only a formatted name are split into given and family name at the last blank.
void namesFromFormattedName(Contact& contact, const QString& formattedName)
{
    const QString name = formattedName.trimmed();
    const qsizetype blank = name.lastIndexOf(' ');
    if (blank < 0) {
        contact.givenName = name;
        return;
    }
    contact.givenName = name.left(blank).trimmed();
    contact.familyName = name.mid(blank + 1);
}

std::optional<Contact> contactFromLines(const QStringList& lines, const QString& fallbackIdentifier)
{
    Contact contact;
    std::optional<QString> formattedName;
    bool hasStructuredName = false;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<Property> property = parseLine(line);
        if (!property)
            return std::nullopt;
        if (property->name == "N") {
            const QStringList parts = components(textValue(*property));
            contact.familyName = parts.value(0).trimmed();
            contact.givenName = parts.value(1).trimmed();
            contact.middleName = parts.value(2).trimmed();
            hasStructuredName = true;
        } else if (property->name == "FN") {
            formattedName = unescaped(textValue(*property));
        } else if (property->name == "NICKNAME") {
            contact.nickname = unescaped(textValue(*property)).trimmed();
        } else if (property->name == "TEL") {
            contact.phoneNumbers.append(phoneNumber(*property));
        } else if (property->name == "PHOTO") {
            if (!contact.imageData)
                contact.imageData = photoData(*property);
        } else if (property->name == "UID") {
            contact.identifier = unescaped(property->value).trimmed();
        }
    }
    const bool namesEmpty = contact.givenName.isEmpty() && contact.familyName.isEmpty() && contact.middleName.isEmpty();
    if ((!hasStructuredName || namesEmpty) && formattedName)
        namesFromFormattedName(contact, *formattedName);
    if (contact.identifier.isEmpty())
        contact.identifier = fallbackIdentifier;
    return contact;
}

}  // namespace

QList<Contact> VCardReader::read(const QByteArray& data, const QString& sourceName)
{
    QList<Contact> contacts;
    std::optional<QStringList> card;
    int position = 0;
    for (const QString& line : unfoldedLines(QString::fromUtf8(data))) {
        const QString trimmed = line.trimmed();
        if (trimmed.compare("BEGIN:VCARD", Qt::CaseInsensitive) == 0) {
            // A card that never ended is dropped; the new one starts afresh.
            card = QStringList();
            ++position;
        } else if (trimmed.compare("END:VCARD", Qt::CaseInsensitive) == 0) {
            if (card) {
                if (std::optional<Contact> contact =
                        contactFromLines(*card, QStringLiteral("%1#%2").arg(sourceName).arg(position)))
                    contacts.append(std::move(*contact));
            }
            card.reset();
        } else if (card) {
            card->append(line);
        }
    }
    return contacts;
}

}  // namespace contacts
