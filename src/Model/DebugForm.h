#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The debug forms in which records write their values into log lines: a text in double quotes,
// an absent value as nil, a present optional as Optional(...), a list in square brackets.
class DebugForm {
public:
    DebugForm() = delete;

    static QString text(const QString& value);
    static QString optionalText(const std::optional<QString>& value);
    static QString date(const QDateTime& value);
    static QString optionalDate(const std::optional<QDateTime>& value);
    static QString textList(const QStringList& values);
    // Elements that are already in their debug form, joined into a list.
    static QString list(const QStringList& elementForms);
};
