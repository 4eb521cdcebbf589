#include "Helpers/DateHelper.h"

#include "Model/Meeting.h"

#include <QLocale>

namespace {

QLocale currentLocale()
{
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString formatted(const QDateTime& date, const QString& format)
{
    return currentLocale().toString(date.toLocalTime(), format).toLower();
}

QString withTime(const QDateTime& date, const QString& format)
{
    return formatted(date, format) + " at " + formatted(date, currentLocale().timeFormat(QLocale::ShortFormat));
}

// Whole calendar days that can be added to now without passing the date, counted toward zero.
qint64 wholeDaysBetween(const QDateTime& now, const QDateTime& date)
{
    const QDateTime from = now.toLocalTime();
    const QDateTime to = date.toLocalTime();
    qint64 days = from.date().daysTo(to.date());
    if (days > 0 && from.addDays(days) > to)
        --days;
    else if (days < 0 && from.addDays(days) < to)
        ++days;
    return days;
}

}  // namespace

std::optional<QString> DateHelper::dateAndTimeString(const std::optional<QDateTime>& date)
{
    if (!date)
        return std::nullopt;
    return withTime(*date, "MMMM d");
}

std::optional<QString> DateHelper::dayString(const std::optional<QDateTime>& date)
{
    if (!date)
        return std::nullopt;
    return QString::number(date->toLocalTime().date().day());
}

std::optional<QString> DateHelper::monthString(const std::optional<QDateTime>& date)
{
    if (!date)
        return std::nullopt;
    return formatted(*date, "MMM");
}

std::optional<QString> DateHelper::weekdayAndTimeString(const std::optional<QDateTime>& date)
{
    if (!date)
        return std::nullopt;
    return withTime(*date, "dddd");
}

QString DateHelper::timeUntil(const Meeting& meeting)
{
    return timeUntil(meeting, QDateTime::currentDateTime());
}

QString DateHelper::timeUntil(const Meeting& meeting, const QDateTime& now)
{
    if (!meeting.startDate())
        return QStringLiteral("happening now");
    const QDateTime& start = *meeting.startDate();
    const qint64 days = wholeDaysBetween(now, start);
    if (days >= 2)
        return "in " + QString::number(days) + " days";
    if (days == 1)
        return QStringLiteral("in 1 day");
    const qint64 milliseconds = now.msecsTo(start);
    const qint64 hours = milliseconds / (60 * 60 * 1000);
    if (hours >= 2)
        return "in " + QString::number(hours) + " hrs";
    if (hours == 1)
        return QStringLiteral("in 1 hr");
    const qint64 minutes = milliseconds / (60 * 1000);
    if (minutes >= 2)
        return "in " + QString::number(minutes) + " min";
    return QStringLiteral("happening now");
}
