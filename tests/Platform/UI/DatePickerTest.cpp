/*
 * Tests the date picker and its DatePickerInput face. Dates are snapped down to the minute
 * interval and raised to the minimum date, and only changes made by the person send valueChanged.
 * Each mode shows its own set of columns, laid out in a frame. The column chevrons, the wheel and
 * the keys each step one column. All dates come from at(), which fixes the day so that only the
 * time varies.
 */
#include "Platform/UI/DatePicker.h"

#include <QDateTimeEdit>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, 10), QTime(hour, minute, second));
}

TEST(DatePickerTest, DatesKeepToTheIntervalAndTheMinimum)
{
    ui::DatePicker picker;
    // With a 15-minute interval and 9:20 as minimum, a date is moved down to the nearest quarter
    // hour. If that falls before the minimum, it goes to the first step after it.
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
    // 7 does not divide 60, so the interval stays at 15.
    picker.setMinuteInterval(7);  // does not divide an hour
    EXPECT_EQ(picker.minuteInterval(), 15);
}

TEST(DatePickerTest, OnlyThePersonsChangesSendValueChanged)
{
    ui::DatePicker picker;
    picker.setMinuteInterval(5);
    QSignalSpy changed(&picker, &ui::DatePicker::valueChanged);
    // Set from code, 12:03 snaps to 12:00 and sends no signal.
    picker.setDate(at(12, 3));
    EXPECT_EQ(picker.date(), at(12, 0));
    EXPECT_EQ(changed.count(), 0);
    // A change made through the editor counts as the person's: it sends one signal, and 13:37
    // snaps to 13:35 both in the picker and in the editor.
    picker.dateTimeEdit()->setDateTime(at(13, 37));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(picker.date(), at(13, 35));
    EXPECT_EQ(picker.dateTimeEdit()->dateTime(), at(13, 35));
}

using Column = ui::DatePickerInput::Column;
using Part = ui::DatePickerInput::Part;

TEST(DatePickerTest, EachModeShowsItsColumnsLargeAndSideBySideWithinItsFrame)
{
    const struct {
        ui::DatePicker::Mode mode;
        QList<Column> columns;
        QStringList texts;
    } cases[] = {
        {ui::DatePicker::Mode::DateAndTime,
         {Column::Date, Column::Hour, Column::Minute, Column::Meridiem},
         {"Tue Mar 10", "9", "05", "PM"}},
        {ui::DatePicker::Mode::Date, {Column::Month, Column::Day, Column::Year}, {"Mar", "10", "2026"}},
        {ui::DatePicker::Mode::Time, {Column::Hour, Column::Minute, Column::Meridiem}, {"9", "05", "PM"}},
    };
    const QRectF frame(0, 0, 335, 216);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.join(' ').toStdString());
        ui::DatePicker picker(frame);
        picker.setMode(c.mode);
        // 21:05 shows as hour "9", minute "05" and "PM" in the time columns.
        picker.setDate(at(21, 5));
        ui::DatePickerInput* input = picker.dateTimeEdit();
        ASSERT_EQ(input->columns(), c.columns);
        // The value font is at least 20 points.
        EXPECT_GE(input->valueFont().pointSize(), 20);
        const QFontMetricsF metrics(input->valueFont().toQFont());
        double left = 0;
        for (qsizetype i = 0; i < c.columns.size(); ++i) {
            const Column column = c.columns[i];
            EXPECT_EQ(input->columnText(column), c.texts[i]);
            const QRectF value = input->partRect(column, Part::Value);
            EXPECT_TRUE(frame.contains(value));
            EXPECT_GE(value.left(), left);
            // Each value must start at or after the right edge of the one before, so the columns
            // never overlap.
            left = value.right();
            EXPECT_LE(metrics.horizontalAdvance(c.texts[i]), value.width());
            EXPECT_DOUBLE_EQ(value.center().y(), frame.center().y());
            // Each column has its up chevron above its value and its down chevron below, and the
            // value is centred vertically in the frame.
            EXPECT_LE(input->partRect(column, Part::StepUp).bottom(), value.top());
            EXPECT_GE(input->partRect(column, Part::StepDown).top(), value.bottom());
        }
    }
}

// A picker of the composer's size on five-minute steps, shown.
class DatePickerFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        picker.setMinuteInterval(5);
        // Qualified with QWidget::, so it calls the widget's own show.
        picker.QWidget::show();
    }

    ui::DatePicker picker{QRectF(0, 0, 335, 216)};
    ui::DatePickerInput* input = picker.dateTimeEdit();
};

TEST_F(DatePickerFaceTest, TheChevronsStepTheirColumnWithinTheIntervalAndTheMinimum)
{
    picker.setMinimumDate(at(9, 20));
    const struct {
        Column column;
        Part part;
        QDateTime from;
        QDateTime to;
    } cases[] = {
        {Column::Date, Part::StepUp, at(10, 0), at(10, 0).addDays(1)},
        {Column::Date, Part::StepDown, at(10, 0), at(9, 20)},  // the day before is before the minimum
        {Column::Hour, Part::StepUp, at(10, 0), at(11, 0)},
        {Column::Hour, Part::StepDown, at(10, 0), at(9, 20)},
        {Column::Minute, Part::StepUp, at(10, 55), at(11, 0)},
        {Column::Minute, Part::StepDown, at(10, 0), at(9, 55)},
        {Column::Meridiem, Part::StepUp, at(10, 0), at(22, 0)},
        {Column::Meridiem, Part::StepDown, at(22, 0), at(10, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString() + " to " + c.to.toString().toStdString());
        picker.setDate(c.from);
        QSignalSpy changed(&picker, &ui::DatePicker::valueChanged);
        QTest::mouseClick(input, Qt::LeftButton, {}, input->partRect(c.column, c.part).center().toPoint());
        EXPECT_EQ(picker.date(), c.to);
        EXPECT_EQ(input->dateTime(), c.to);
        EXPECT_EQ(changed.count(), 1);
    }
    // At the minimum, nothing earlier can be reached.
    picker.setDate(at(9, 20));
    // At the minimum, only the date and minute columns are checked: neither can step down, but the
    // minutes can step up.
    EXPECT_FALSE(input->canStep(Column::Minute, -1));
    EXPECT_FALSE(input->canStep(Column::Date, -1));
    EXPECT_TRUE(input->canStep(Column::Minute, 1));
}

TEST_F(DatePickerFaceTest, TheWheelStepsTheColumnUnderThePointerAndTheKeysTheFocusedOne)
{
    picker.setDate(at(10, 0));

    const QPointF minutes = input->partRect(Column::Minute, Part::Value).center();
    // A 120 angle delta is one wheel notch up over the minute column, so 10:00 becomes 10:05.
    QWheelEvent wheel(minutes, input->mapToGlobal(minutes), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(input, &wheel);
    EXPECT_EQ(picker.date(), at(10, 5));

    // A click on the date value focuses that column without changing the date.
    QTest::mouseClick(input, Qt::LeftButton, {}, input->partRect(Column::Date, Part::Value).center().toPoint());
    EXPECT_EQ(picker.date(), at(10, 5));
    EXPECT_EQ(input->focusedColumn(), Column::Date);
    QTest::keyClick(input, Qt::Key_Up);
    EXPECT_EQ(picker.date(), at(10, 5).addDays(1));
    QTest::keyClick(input, Qt::Key_Tab);
    EXPECT_EQ(input->focusedColumn(), Column::Hour);
    QTest::keyClick(input, Qt::Key_Down);
    // Tab moves the focus from Date to Hour, and Down takes 10:05 back to 9:05. No minimum is set
    // in this test, so nothing clamps it.
    EXPECT_EQ(picker.date(), at(9, 5).addDays(1));
    QTest::keyClick(input, Qt::Key_Tab);
    EXPECT_EQ(input->focusedColumn(), Column::Minute);
    QTest::keyClick(input, Qt::Key_Down);
    QTest::keyClick(input, Qt::Key_Down);
    // Two Downs on the minute column step 9:05 to 9:00 and then to 8:55.
    EXPECT_EQ(picker.date(), at(8, 55).addDays(1));
}

}  // namespace
