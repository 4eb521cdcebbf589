/*
 * Builds debug-description strings: texts quoted and escaped, optionals as nil or Optional(...),
 * dates as UTC "yyyy-MM-dd HH:mm:ss +0000", and lists in brackets separated by ", ". Each public
 * function makes an empty string and fills it through the matching append function. The list and
 * optional forms reuse those append functions, so one line grows in place.
 */
#include "Model/DebugForm.h"

namespace {

void appendTwoDigits(QString& line, int value)
{
    // value must lie from 0 to 99; for example, 7 gives "07".
    line += QChar(u'0' + value / 10);
    line += QChar(u'0' + value % 10);
}

}  // namespace

// One pass over the UTF-16 units into one string. As these lines have always been written, a lone
// surrogate shows as U+FFFD and U+FEFF is left out.
void DebugForm::appendText(QString& result, const QString& value)
{
    // Units that show as they are go in by runs, not one by one.
    const auto plain = [](char16_t unit) {
        // Control units (below 0x20 and 0x7f to 0x9f), quotes, backslashes, surrogates and U+FEFF
        // end a run and are handled one at a time below.
        return unit >= 0x20 && unit != u'"' && unit != u'\\' && (unit < 0x7f || unit > 0x9f)
               && (unit < 0xd800 || unit > 0xdfff) && unit != 0xfeff;
    };
    result += u'"';
    const QChar* units = value.constData();
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        // Each pass copies the longest plain run starting at i, then handles the single unit that
        // stopped it. The for loop's ++i then steps past that unit.
        const qsizetype run = i;
        while (i < size && plain(units[i].unicode()))
            ++i;
        result.append(units + run, i - run);
        if (i == size)
            break;
        const QChar c = units[i];
        const char16_t unit = c.unicode();
        if (c.isSurrogate()) {
            // A high surrogate followed by a low one is copied whole, and both units are consumed.
            // A lone half of either kind becomes U+FFFD.
            if (c.isHighSurrogate() && i + 1 < size && units[i + 1].isLowSurrogate()) {
                result += c;
                result += units[++i];
            } else {
                result += QChar(QChar::ReplacementCharacter);
            }
            continue;
        }
        switch (unit) {
        case u'"': result += u"\\\""; break;
        case u'\\': result += u"\\\\"; break;
        case u'\t': result += u"\\t"; break;
        case u'\n': result += u"\\n"; break;
        case u'\r': result += u"\\r"; break;
        case 0: result += u"\\0"; break;
        case 0xfeff: break;
        default:
            result += u"\\u{";
            result += QString::number(unit, 16);
            result += u'}';
        }
    }
    result += u'"';
}

void DebugForm::appendOptionalText(QString& line, const std::optional<QString>& value)
{
    if (!value) {
        line += u"nil";
        return;
    }
    line += u"Optional(";
    appendText(line, *value);
    line += u')';
}

void DebugForm::appendDate(QString& line, const QDateTime& value)
{
    const QDateTime utc = value.toUTC();
    const QDate day = utc.date();
    // Years outside 0 to 9999 do not fit two two-digit halves, so QDateTime's own formatting is
    // used for them.
    if (day.year() < 0 || day.year() > 9999) {
        line += utc.toString("yyyy-MM-dd HH:mm:ss");
    } else {
        // For example, the year 2024 gives "20" and then "24".
        appendTwoDigits(line, day.year() / 100);
        appendTwoDigits(line, day.year() % 100);
        line += u'-';
        appendTwoDigits(line, day.month());
        line += u'-';
        appendTwoDigits(line, day.day());
        const QTime time = utc.time();
        line += u' ';
        appendTwoDigits(line, time.hour());
        line += u':';
        appendTwoDigits(line, time.minute());
        line += u':';
        appendTwoDigits(line, time.second());
    }
    // The offset is fixed because the value was converted to UTC above.
    line += u" +0000";
}

void DebugForm::appendOptionalDate(QString& line, const std::optional<QDateTime>& value)
{
    if (!value) {
        line += u"nil";
        return;
    }
    line += u"Optional(";
    appendDate(line, *value);
    line += u')';
}

void DebugForm::appendTextList(QString& line, const QStringList& values)
{
    line += u'[';
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += u", ";
        appendText(line, values[i]);
    }
    line += u']';
}

QString DebugForm::text(const QString& value)
{
    QString result;
    // Plain text needs only its own units plus two quotes; escapes make the string grow further.
    result.reserve(value.size() + 2);
    appendText(result, value);
    return result;
}

QString DebugForm::optionalText(const std::optional<QString>& value)
{
    QString result;
    appendOptionalText(result, value);
    return result;
}

QString DebugForm::date(const QDateTime& value)
{
    QString result;
    appendDate(result, value);
    return result;
}

QString DebugForm::optionalDate(const std::optional<QDateTime>& value)
{
    QString result;
    appendOptionalDate(result, value);
    return result;
}

QString DebugForm::textList(const QStringList& values)
{
    // Room for the quotes and separators of plain texts, so that the line grows once at most.
    qsizetype size = 2;
    // Two brackets, plus two quotes and a two-unit separator per element. For example, ["a","b"]
    // reserves 12 and uses 10.
    for (const QString& value : values)
        size += value.size() + 4;
    QString result;
    result.reserve(size);
    appendTextList(result, values);
    return result;
}

QString DebugForm::list(const QStringList& elementForms)
{
    // Elements arrive already formatted, so nothing is quoted or escaped here.
    return "[" + elementForms.join(", ") + "]";
}
