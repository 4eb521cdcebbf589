#include "Helpers/DateHelper.h"
#include "Model/Meeting.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Texts follow the default locale; each test picks its own and restores the one before.
class DateHelperTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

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
        EXPECT_EQ(DateHelper::dayString(morning), "3") << name;
    }
}

TEST_F(DateHelperTest, DayAndTimeAreThoseOfTheLocalTimeZone)
{
    const QDateTime lateEvening(QDate(2027, 12, 31), QTime(23, 30));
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
    EXPECT_EQ(DateHelper::timeUntil(Meeting(), now), "happening now");
}

TEST_F(DateHelperTest, TimeUntilMeasuresFromTheCurrentTime)
{
    Meeting meeting;
    meeting.setStartDate(QDateTime::currentDateTime().addSecs(3 * 24 * 3600 + 600));
    EXPECT_EQ(DateHelper::timeUntil(meeting), "in 3 days");
}

}  // namespace
