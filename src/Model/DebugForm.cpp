#include "Model/DebugForm.h"

namespace {

QString optional(const QString& presentForm)
{
    return "Optional(" + presentForm + ")";
}

}  // namespace

QString DebugForm::text(const QString& value)
{
    QString result = "\"";
    for (const char32_t scalar : value.toUcs4()) {
        switch (scalar) {
        case U'"': result += "\\\""; break;
        case U'\\': result += "\\\\"; break;
        case U'\t': result += "\\t"; break;
        case U'\n': result += "\\n"; break;
        case U'\r': result += "\\r"; break;
        case U'\0': result += "\\0"; break;
        default:
            if (scalar < 0x20 || (scalar >= 0x7f && scalar <= 0x9f))
                result += "\\u{" + QString::number(static_cast<uint>(scalar), 16) + "}";
            else
                result += QString::fromUcs4(&scalar, 1);
        }
    }
    return result + "\"";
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
    QStringList forms;
    forms.reserve(values.size());
    for (const QString& value : values)
        forms.append(text(value));
    return list(forms);
}

QString DebugForm::list(const QStringList& elementForms)
{
    return "[" + elementForms.join(", ") + "]";
}
