#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class Meeting;

// The texts by which the screens show a meeting's start, in the current locale and time zone.
// The locale is the system's for dates (LC_TIME) unless the application sets a default; the C
// locale reads as en_US, as on a platform without a region. An invalid date reads as an absent one.
class DateHelper {
public:
    DateHelper() = delete;

    // "december 14 at 10:30 am"
    static std::optional<QString> dateAndTimeString(const std::optional<QDateTime>& date);
    // "14"
    static std::optional<QString> dayString(const std::optional<QDateTime>& date);
    // "dec"
    static std::optional<QString> monthString(const std::optional<QDateTime>& date);
    // "monday at 10:30 am"
    static std::optional<QString> weekdayAndTimeString(const std::optional<QDateTime>& date);
    // "in 2 days", "in 1 hr", "in 5 min", "happening now"
    static QString timeUntil(const Meeting& meeting);
    static QString timeUntil(const Meeting& meeting, const QDateTime& now);
};
