/*
 * Converts between QString's UTF-16 and UTF-8 bytes. encode walks the UTF-16 units itself, pairing
 * surrogates and writing a lone surrogate as U+FFFD through the local append. decode turns each
 * leading byte order mark into a U+FEFF character and hands the rest to Qt. wellFormed makes the
 * same replacement as encode but stays in UTF-16, so a text and its encoding agree.
 */
#include "Platform/Backend/Utf8.h"

namespace backend {

namespace {

const char byteOrderMark[] = "\xEF\xBB\xBF";

// Writes one code point as one to four bytes, chosen by its size: U+00E9 is below 0x800, so it
// gives 0xC3 then 0xA9.
void append(QByteArray& out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

}  // namespace

QByteArray Utf8::encode(const QString& text)
{
    QByteArray out;
    // One byte per unit is exact for ASCII text; any other text makes the array grow.
    out.reserve(text.size());
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = chars[i].unicode();
        if (unit < 0x80) {
            out.append(char(unit));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(chars[i + 1].unicode())) {
            append(out, QChar::surrogateToUcs4(unit, chars[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            append(out, QChar::ReplacementCharacter);
        } else {
            append(out, unit);
        }
    }
    return out;
}

QString Utf8::decode(const char* bytes, qsizetype size)
{
    // Qt drops a leading byte order mark; here every one is part of the text.
    QString marks;
    // A loop, so that two marks in a row both stay, each as its own U+FEFF.
    while (size >= 3 && qstrncmp(bytes, byteOrderMark, 3) == 0) {
        marks.append(QChar(QChar::ByteOrderMark));
        bytes += 3;
        size -= 3;
    }
    return marks.isEmpty() ? QString::fromUtf8(bytes, size) : marks + QString::fromUtf8(bytes, size);
}

QString Utf8::wellFormed(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i;
        else if (QChar::isSurrogate(unit))
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

}  // namespace backend
