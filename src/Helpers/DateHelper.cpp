#include "Helpers/DateHelper.h"

#include "Model/Meeting.h"

#include <QLocale>
#include <QtNumeric>

#include <limits>

namespace {

// The system's locale for dates is the one POSIX picks for LC_TIME (LC_ALL, then LC_TIME, then
// LANG), which may differ from the language of the rest of the system. A default the application
// set stands as it is.
QLocale currentLocale()
{
    QLocale locale;
    if (locale == QLocale::system()) {
        for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
            const QString name = qEnvironmentVariable(variable);
            if (!name.isEmpty()) {
                locale = QLocale(name);
                break;
            }
        }
    }
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// A present but invalid date has nothing to show, as an absent one.
bool isShown(const std::optional<QDateTime>& date)
{
    return date && date->isValid();
}

// now.msecsTo(date), held at the ends of the range instead of wrapping for dates millions of years away.
qint64 millisecondsBetween(const QDateTime& now, const QDateTime& date)
{
    qint64 difference = 0;
    if (qSubOverflow(date.toMSecsSinceEpoch(), now.toMSecsSinceEpoch(), &difference))
        return date > now ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return difference;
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
    if (!isShown(date))
        return std::nullopt;
    return withTime(*date, "MMMM d");
}

std::optional<QString> DateHelper::dayString(const std::optional<QDateTime>& date)
{
    if (!isShown(date))
        return std::nullopt;
    return QString::number(date->toLocalTime().date().day());
}

std::optional<QString> DateHelper::monthString(const std::optional<QDateTime>& date)
{
    if (!isShown(date))
        return std::nullopt;
    return formatted(*date, "MMM");
}

std::optional<QString> DateHelper::weekdayAndTimeString(const std::optional<QDateTime>& date)
{
    if (!isShown(date))
        return std::nullopt;
    return withTime(*date, "dddd");
}

QString DateHelper::timeUntil(const Meeting& meeting)
{
    return timeUntil(meeting, QDateTime::currentDateTime());
}

QString DateHelper::timeUntil(const Meeting& meeting, const QDateTime& now)
{
    if (!isShown(meeting.startDate()) || !now.isValid())
        return QStringLiteral("happening now");
    const QDateTime& start = *meeting.startDate();
    const qint64 days = wholeDaysBetween(now, start);
    if (days >= 2)
        return "in " + QString::number(days) + " days";
    if (days == 1)
        return QStringLiteral("in 1 day");
    const qint64 milliseconds = millisecondsBetween(now, start);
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
