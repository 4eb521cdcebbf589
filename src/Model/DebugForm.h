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

    // The same forms appended to a line the caller builds, with no text made on the way.
    static void appendText(QString& line, const QString& value);
    static void appendOptionalText(QString& line, const std::optional<QString>& value);
    static void appendDate(QString& line, const QDateTime& value);
    static void appendOptionalDate(QString& line, const std::optional<QDateTime>& value);
    static void appendTextList(QString& line, const QStringList& values);
};
