#include "Platform/UI/DatePicker.h"

#include <QDateTimeEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute, second));
}

TEST(DatePickerTest, DatesKeepToTheIntervalAndTheMinimum)
{
    ui::DatePicker picker;
    picker.setMinuteInterval(15);
    picker.setMinimumDate(at(9, 20));
    const struct {
        QDateTime given;
        QDateTime kept;
    } cases[] = {
        {at(10, 0), at(10, 0)},
        {at(10, 14, 59), at(10, 0)},
        {at(10, 44), at(10, 30)},
        {at(9, 21), at(9, 30)},   // before the minimum once moved down: the next step after it
        {at(8, 0), at(9, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(picker.constrained(c.given), c.kept) << c.given.toString().toStdString();
    picker.setMinuteInterval(7);  // does not divide an hour
    EXPECT_EQ(picker.minuteInterval(), 15);
}

TEST(DatePickerTest, OnlyThePersonsChangesSendValueChanged)
{
    ui::DatePicker picker;
    picker.setMinuteInterval(5);
    QSignalSpy changed(&picker, &ui::DatePicker::valueChanged);
    picker.setDate(at(12, 3));
    EXPECT_EQ(picker.date(), at(12, 0));
    EXPECT_EQ(changed.count(), 0);
    picker.dateTimeEdit()->setDateTime(at(13, 37));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(picker.date(), at(13, 35));
    EXPECT_EQ(picker.dateTimeEdit()->dateTime(), at(13, 35));
}

}  // namespace
