#include "Model/TalkingPoint.h"

#include "Model/DebugForm.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// Only the separator and the escape character itself are escaped.
QString escaped(const QString& part)
{
    QString result;
    result.reserve(part.size());
    for (const QChar c : part) {
        if (c == u'%')
            result += "%25";
        else if (c == u',')
            result += "%2C";
        else
            result += c;
    }
    return result;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Texts from other writers may hold a "%" without two hex digits, which stays as it is, or bytes
// that are not UTF-8, which read as replacement characters; neither loses the part. A leading byte
// order mark is part of the text, not a marker to drop.
// Without an escape or a surrogate the round trip through UTF-8 gives the part back.
bool isPlain(QStringView part)
{
    return std::none_of(part.cbegin(), part.cend(), [](QChar c) { return c == u'%' || c.isSurrogate(); });
}

// Read through UTF-8, byte by byte, so that escaped bytes that are not UTF-8 read as replacement characters.
QString unescapedBytes(QStringView part)
{
    const QByteArray bytes = part.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const bool escape =
            bytes[i] == '%' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0 && hexValue(bytes[i + 2]) >= 0;
        if (escape) {
            decoded += static_cast<char>(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2]));
            i += 2;
        } else {
            decoded += bytes[i];
        }
    }
    // Stateless: a sequence cut short at the end reads as replacement characters instead of waiting for more.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    return decoder.decode(decoded);
}

bool hasSurrogate(QStringView part)
{
    return std::any_of(part.cbegin(), part.cend(), [](QChar c) { return c.isSurrogate(); });
}

// The escapes of a text without surrogates, in order: each is given the position after the escape and the
// character it stands for. False, and no more given, at an escaped byte of a longer sequence, which takes the way
// through UTF-8.
template <typename Each>
bool forEachSingleByteEscape(QStringView part, const Each& each)
{
    for (qsizetype i = part.indexOf(u'%'); i >= 0; i = part.indexOf(u'%', i + 1)) {
        const int high = i + 2 < part.size() ? hexValue(part[i + 1].toLatin1()) : -1;
        const int low = high >= 0 ? hexValue(part[i + 2].toLatin1()) : -1;
        if (low < 0)
            continue;
        if (high >= 8)
            return false;
        i += 2;
        each(i + 1, QChar(high * 16 + low));
    }
    return true;
}

QString unescaped(QStringView part)
{
    if (isPlain(part))
        return part.toString();
    if (hasSurrogate(part))
        return unescapedBytes(part);
    // Texts of our own escape only "%" and ",", single bytes both, which read straight into the text.
    QString text;
    text.reserve(part.size());
    qsizetype from = 0;
    if (!forEachSingleByteEscape(part, [&](qsizetype after, QChar c) {
            text += part.sliced(from, after - 3 - from);
            text += c;
            from = after;
        }))
        return unescapedBytes(part);
    text += part.sliced(from);
    return text;
}

// The same for the first length characters of stored, read into stored itself where nothing else holds it (it
// only shrinks); otherwise into a new text, or stored shared as it is when it is that text already.
QString unescapedInPlace(QString&& stored, qsizetype length)
{
    const QStringView part = QStringView(stored).first(length);
    const bool surrogate = hasSurrogate(part);
    if (!surrogate && !part.contains(u'%')) {
        if (length == stored.size() || stored.isDetached()) {
            stored.truncate(length);
            return std::move(stored);
        }
        return part.toString();
    }
    if (surrogate || !stored.isDetached() || !forEachSingleByteEscape(part, [](qsizetype, QChar) {}))
        return unescaped(part);
    QChar* out = stored.data();
    qsizetype written = 0;
    qsizetype from = 0;
    // Each character moves only towards the start, behind the place being read.
    forEachSingleByteEscape(part, [&](qsizetype after, QChar c) {
        if (written != from)
            std::copy(out + from, out + after - 3, out + written);
        written += after - 3 - from;
        out[written++] = c;
        from = after;
    });
    if (written != from)
        std::copy(out + from, out + length, out + written);
    stored.truncate(written + length - from);
    return std::move(stored);
}

}  // namespace

TalkingPoint::TalkingPoint(const QString& text)
    : m_text(text)
{
}

TalkingPoint::TalkingPoint(const QString& text, const QStringList& relevantUsers)
    : m_text(text)
    , m_relevantUsers(relevantUsers)
{
}

QString TalkingPoint::description() const
{
    QString line;
    appendDescription(line);
    return line;
}

void TalkingPoint::appendDescription(QString& line) const
{
    line += m_text;
    line += u" (relevant to: ";
    DebugForm::appendTextList(line, m_relevantUsers);
    line += u')';
}

std::shared_ptr<TalkingPoint> TalkingPoint::decode(QString stored, const QStringList& known)
{
    // Read part by part in place: a busy user's lists decode thousands of points at every refresh.
    const QStringView all(stored);
    const qsizetype first = all.indexOf(u',');
    if (first < 0)
        return std::make_shared<TalkingPoint>(unescapedInPlace(std::move(stored), stored.size()));
    QStringList users;
    users.reserve(all.count(u','));
    for (qsizetype end = first; end >= 0;) {
        const qsizetype start = end + 1;
        end = all.indexOf(u',', start);
        const QStringView part = all.sliced(start, (end < 0 ? all.size() : end) - start);
        const auto same = isPlain(part) ? std::find(known.cbegin(), known.cend(), part) : known.cend();
        users.append(same != known.cend() ? *same : unescaped(part));
    }
    return std::make_shared<TalkingPoint>(unescapedInPlace(std::move(stored), first), users);
}

QString TalkingPoint::encode() const
{
    QStringList parts{escaped(m_text)};
    for (const QString& user : m_relevantUsers)
        parts.append(escaped(user));
    return parts.join(u',');
}
