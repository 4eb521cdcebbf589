/*
 * Tests the date texts that DateHelper builds from an optional QDateTime, and the "time until"
 * text it builds for a Meeting's start. The fixture sets a US English default locale before each
 * test. Afterwards it puts back the default it saw when gtest built it, so a test that switches
 * locale cannot leak into the next one. The cases cover absent and invalid dates, several locales
 * and locale environment variables, the local time zone, instants near the ends of the qint64
 * range, and the truncation of days, hours and minutes.
 */
#include "Helpers/DateHelper.h"
#include "Model/Meeting.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>
#include <map>

namespace {

// Texts follow the default locale; each test picks its own and restores the one before.
class DateHelperTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    // Default-constructed, so it holds the default locale in force when the fixture is built,
    // before SetUp changes it.
    QLocale m_saved;
};

// Wednesday 3 March 2027 at 9:05 local time; the 05 shows whether hours are zero-padded.
const QDateTime morning(QDate(2027, 3, 3), QTime(9, 5));

TEST_F(DateHelperTest, AbsentDateGivesAbsentTexts)
{
    EXPECT_EQ(DateHelper::dateAndTimeString(std::nullopt), std::nullopt);
    EXPECT_EQ(DateHelper::dayString(std::nullopt), std::nullopt);
    EXPECT_EQ(DateHelper::monthString(std::nullopt), std::nullopt);
    EXPECT_EQ(DateHelper::weekdayAndTimeString(std::nullopt), std::nullopt);
}

TEST_F(DateHelperTest, TextsFollowTheLocaleInLowerCase)
{
    // Each row gives the expected lower-case texts for one default locale. The C locale reads like
    // US English. The German row uses a padded 24-hour clock with no am/pm, while the joining word
    // "at" stays English.
    struct Case {
        QLocale locale;
        QString dateAndTime;
        QString weekdayAndTime;
        QString month;
    };
    const std::vector<Case> cases = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "march 3 at 9:05 am", "wednesday at 9:05 am", "mar"},
        {QLocale::c(), "march 3 at 9:05 am", "wednesday at 9:05 am", "mar"},
        {QLocale(QLocale::German, QLocale::Germany), QString::fromUtf8("m\xc3\xa4rz 3 at 09:05"), "mittwoch at 09:05",
         QString::fromUtf8("m\xc3\xa4rz")},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        const std::string name = c.locale.name().toStdString();
        EXPECT_EQ(DateHelper::dateAndTimeString(morning), c.dateAndTime) << name;
        EXPECT_EQ(DateHelper::weekdayAndTimeString(morning), c.weekdayAndTime) << name;
        EXPECT_EQ(DateHelper::monthString(morning), c.month) << name;
        // The day of the month has no leading zero in any locale tried.
        EXPECT_EQ(DateHelper::dayString(morning), "3") << name;
    }
}

TEST_F(DateHelperTest, WithoutADefaultTheDateTextsFollowTheTimeLocale)
{
    struct Case {
        const char* all;
        const char* time;
        const char* lang;
        QString dateAndTime;
    };
    // The columns are LC_ALL, LC_TIME and LANG. The rows show LC_ALL winning over the others, then
    // LC_TIME, then LANG when LC_TIME is empty, and English when all three are empty.
    const std::vector<Case> cases = {
        {"", "C", "de_DE.UTF-8", "march 3 at 9:05 am"},
        {"", "de_DE.UTF-8", "C.UTF-8", QString::fromUtf8("m\xc3\xa4rz 3 at 09:05")},
        {"", "", "de_DE.UTF-8", QString::fromUtf8("m\xc3\xa4rz 3 at 09:05")},
        {"en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "march 3 at 9:05 am"},
        {"", "", "", "march 3 at 9:05 am"},
    };
    const char* const variables[] = {"LC_ALL", "LC_TIME", "LANG"};
    // Saved before the loop and put back after it, because later tests in the process read the
    // same variables.
    std::map<std::string, QByteArray> saved;
    for (const char* name : variables)
        saved[name] = qgetenv(name);
    // Replaces the fixture's US English default with the system locale, so the texts can follow
    // the variables set below.
    QLocale::setDefault(QLocale::system());
    for (const Case& c : cases) {
        const char* const values[] = {c.all, c.time, c.lang};
        for (int i = 0; i < 3; ++i)
            qputenv(variables[i], values[i]);
        EXPECT_EQ(DateHelper::dateAndTimeString(morning), c.dateAndTime) << c.all << "/" << c.time << "/" << c.lang;
    }
    for (const auto& [name, value] : saved)
        qputenv(name.c_str(), value);
}

TEST_F(DateHelperTest, AnInvalidDateReadsAsAnAbsentOne)
{
    // An optional holding an invalid, default-constructed QDateTime, which is not std::nullopt;
    // every text still treats it as absent.
    const std::optional<QDateTime> invalid = QDateTime();
    EXPECT_EQ(DateHelper::dateAndTimeString(invalid), std::nullopt);
    EXPECT_EQ(DateHelper::dayString(invalid), std::nullopt);
    EXPECT_EQ(DateHelper::monthString(invalid), std::nullopt);
    EXPECT_EQ(DateHelper::weekdayAndTimeString(invalid), std::nullopt);
    Meeting meeting;
    meeting.setStartDate(invalid);
    EXPECT_EQ(DateHelper::timeUntil(meeting), "happening now");
}

TEST_F(DateHelperTest, TimeUntilTheEndsOfTimeDoesNotWrap)
{
    const QDateTime now(QDate(2027, 1, 12), QTime(10, 30));
    // A day inside the ends, so that the local time of the date exists in every time zone.
    constexpr qint64 day = 24 * 3600 * 1000;
    // Instants far in the past must read as already started, rather than wrapping round to a
    // far-future count when they are subtracted from now.
    for (const qint64 milliseconds : {std::numeric_limits<qint64>::min() + day, std::numeric_limits<qint64>::min() / 2}) {
        Meeting meeting;
        meeting.setStartDate(QDateTime::fromMSecsSinceEpoch(milliseconds));
        EXPECT_EQ(DateHelper::timeUntil(meeting, now), "happening now") << milliseconds;
    }
    for (const qint64 milliseconds : {std::numeric_limits<qint64>::max() - day, std::numeric_limits<qint64>::max() / 2}) {
        Meeting meeting;
        meeting.setStartDate(QDateTime::fromMSecsSinceEpoch(milliseconds));
        const QString text = DateHelper::timeUntil(meeting, now);
        const qint64 expectedDays = (milliseconds - now.toMSecsSinceEpoch()) / day;
        ASSERT_TRUE(text.startsWith("in ") && text.endsWith(" days")) << text.toStdString();
        // Strips the 3 characters of "in " and the 5 of " days". For example, "in 12 days" has
        // size 10, and mid(3, 2) gives "12".
        EXPECT_NEAR(text.mid(3, text.size() - 8).toDouble(), double(expectedDays), 2.0) << text.toStdString();
    }
}

TEST_F(DateHelperTest, DayAndTimeAreThoseOfTheLocalTimeZone)
{
    const QDateTime lateEvening(QDate(2027, 12, 31), QTime(23, 30));
    // The same instant shown at an offset 3 hours ahead, where it falls at 02:30 on the next day
    // and year. The helper must still give the local 31 December at 11:30 pm.
    const QDateTime sameInstantElsewhere = lateEvening.toOffsetFromUtc(lateEvening.offsetFromUtc() + 3 * 3600);
    EXPECT_EQ(DateHelper::dayString(sameInstantElsewhere), "31");
    EXPECT_EQ(DateHelper::monthString(sameInstantElsewhere), "dec");
    EXPECT_EQ(DateHelper::dateAndTimeString(sameInstantElsewhere), "december 31 at 11:30 pm");
}

TEST_F(DateHelperTest, TimeUntilCountsWholeDaysHoursOrMinutes)
{
    const QDateTime now(QDate(2027, 1, 12), QTime(10, 30, 15, 250));
    const qint64 minute = 60;
    const qint64 hour = 60 * minute;
    // Counts are truncated, not rounded: 48 hours less one second is still "in 1 day", and 119
    // minutes is "in 1 hr". Anything under 2 minutes ahead, or in the past, reads "happening now".
    const std::vector<std::pair<qint64, QString>> cases = {
        {10 * 24 * hour, "in 10 days"},
        {48 * hour, "in 2 days"},
        {48 * hour - 1, "in 1 day"},
        {47 * hour + 59 * minute, "in 1 day"},
        {24 * hour, "in 1 day"},
        {23 * hour + 59 * minute, "in 23 hrs"},
        {2 * hour, "in 2 hrs"},
        {119 * minute, "in 1 hr"},
        {60 * minute, "in 1 hr"},
        {59 * minute, "in 59 min"},
        {2 * minute, "in 2 min"},
        {119, "happening now"},
        {60, "happening now"},
        {0, "happening now"},
        {-1, "happening now"},
        {-3 * 24 * hour, "happening now"},
    };
    for (const auto& [seconds, expected] : cases) {
        Meeting meeting;
        meeting.setStartDate(now.addSecs(seconds));
        EXPECT_EQ(DateHelper::timeUntil(meeting, now), expected) << seconds << " seconds ahead";
    }
    // A meeting with no start date also reads as happening now.
    EXPECT_EQ(DateHelper::timeUntil(Meeting(), now), "happening now");
}

TEST_F(DateHelperTest, TimeUntilMeasuresFromTheCurrentTime)
{
    Meeting meeting;
    // Three days plus 10 minutes, so the time the test takes before the call cannot drop the count
    // to 2 days.
    meeting.setStartDate(QDateTime::currentDateTime().addSecs(3 * 24 * 3600 + 600));
    EXPECT_EQ(DateHelper::timeUntil(meeting), "in 3 days");
}

}  // namespace
