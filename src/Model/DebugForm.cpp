#include "Model/DebugForm.h"

namespace {

QString optional(const QString& presentForm)
{
    return "Optional(" + presentForm + ")";
}

// One pass over the UTF-16 units into one string. As these lines have always been written, a lone
// surrogate shows as U+FFFD and U+FEFF is left out.
void appendText(QString& result, const QString& value)
{
    result += u'"';
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = value[i];
        const char16_t unit = c.unicode();
        if (c.isSurrogate()) {
            if (c.isHighSurrogate() && i + 1 < size && value[i + 1].isLowSurrogate()) {
                result += c;
                result += value[++i];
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
            if (unit < 0x20 || (unit >= 0x7f && unit <= 0x9f)) {
                result += u"\\u{";
                result += QString::number(unit, 16);
                result += u'}';
            } else {
                result += c;
            }
        }
    }
    result += u'"';
}

}  // namespace

QString DebugForm::text(const QString& value)
{
    QString result;
    result.reserve(value.size() + 2);
    appendText(result, value);
    return result;
}

QString DebugForm::optionalText(const std::optional<QString>& value)
{
    return value ? optional(text(*value)) : QStringLiteral("nil");
}

QString DebugForm::date(const QDateTime& value)
{
    return value.toUTC().toString("yyyy-MM-dd HH:mm:ss") + " +0000";
}

QString DebugForm::optionalDate(const std::optional<QDateTime>& value)
{
    return value ? optional(date(*value)) : QStringLiteral("nil");
}

QString DebugForm::textList(const QStringList& values)
{
    // Room for the quotes and separators of plain texts, so that the line grows once at most.
    qsizetype size = 2;
    for (const QString& value : values)
        size += value.size() + 4;
    QString result;
    result.reserve(size);
    result += u'[';
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            result += u", ";
        appendText(result, values[i]);
    }
    return result + u']';
}

QString DebugForm::list(const QStringList& elementForms)
{
    return "[" + elementForms.join(", ") + "]";
}
