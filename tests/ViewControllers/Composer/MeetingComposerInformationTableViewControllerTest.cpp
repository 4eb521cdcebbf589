/*
 * Tests the information page of the composer: how durationFromText reads minutes and how
 * DatePickerViewController::minimumDate rounds the time. Through ComposerFixture, it also checks
 * that the title, duration and location fields copy into the meeting only when the page leaves,
 * and that the date button and its picker set or keep the start date. The remaining tests cover
 * keyboard and mouse focus across the fields and the picker, and that the page's inner dots and
 * the bottom page control never show at the same time.
 */
#include "ComposerFixture.h"

#include "Helpers/DateHelper.h"
#include "Helpers/TovraColor.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/DatePickerInput.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/PageControl.h"
#include "ViewControllers/Composer/DatePickerViewController.h"
#include "ViewControllers/Composer/MeetingComposerInformationTableViewController.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <limits>

namespace {

using Information = MeetingComposerInformationTableViewController;

// Accepts only an optional sign followed by digits, with no spaces, no fraction and no digits of
// other scripts, and only while the value fits in qint64. For example, "9223372036854775808", one
// past the maximum, gives none.
TEST(MeetingComposerInformationDurationTest, ReadsOnlyWholeNumbersOfMinutes)
{
    const struct {
        QString text;
        std::optional<qint64> minutes;
    } cases[] = {
        {"90", 90},
        {"+15", 15},
        {"-5", -5},
        {"0", 0},
        {"", std::nullopt},
        {" 15", std::nullopt},
        {"15 ", std::nullopt},
        {"15\n", std::nullopt},
        {"1.5", std::nullopt},
        {"abc", std::nullopt},
        {"+", std::nullopt},
        {"\u0661\u0665", std::nullopt},  // digits of another script
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Information::durationFromText(c.text), c.minutes) << c.text.toStdString();
}

// Minutes round up to the next multiple of five while the seconds are kept. For example, 10:07:42
// becomes 10:10:42 and 10:59:10 rolls over to 11:00:10. 10:05:30 stays as it is, because the
// seconds do not push it past the mark.
TEST(DatePickerMinimumDateTest, IsTheNextFiveMinuteMarkWithTheSecondsKept)
{
    const QDate day(2026, 12, 15);
    const struct {
        QTime now;
        QTime minimum;
    } cases[] = {
        {{10, 7, 42}, {10, 10, 42}},
        {{10, 59, 10}, {11, 0, 10}},
        {{10, 5, 30}, {10, 5, 30}},
        {{14, 20, 5}, {14, 20, 5}},
        {{14, 21, 5}, {14, 25, 5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DatePickerViewController::minimumDate(QDateTime(day, c.now)), QDateTime(day, c.minimum))
            << c.now.toString().toStdString();
    }
}

class MeetingComposerInformationTest : public ComposerFixture {
protected:
    Information* page() const { return visiblePage<Information>(); }
    // The date button's picker, once its columns have the keys.
    DatePickerViewController* openDatePicker()
    {
        page()->dateButton()->sendActions();
        DatePickerViewController* picker = presentedForm<DatePickerViewController>();
        EXPECT_NE(picker, nullptr);
        if (picker) {
            ui::DatePickerInput* columns = picker->datePicker()->dateTimeEdit();
            // Waits until the picker's columns hold focus, so key presses sent to the focus widget
            // reach them.
            EXPECT_TRUE(QTest::qWaitFor([&] { return columns->hasFocus(); }, 2000));
        }
        return picker;
    }
};

// Field text reaches the meeting only once the page leaves. A title of spaces is kept as is, "90"
// becomes 90, and an empty location clears a location set directly on the meeting. Coming back,
// the fields refill from the meeting, with the empty location showing its placeholder.
TEST_F(MeetingComposerInformationTest, CopiesTheFieldsIntoTheMeetingWhenItLeaves)
{
    page()->titleField()->setText(QStringLiteral("   "));
    page()->durationField()->setText(QStringLiteral("90"));
    page()->locationField()->setText(QString());
    composer->meeting()->setLocation(QStringLiteral("overwritten"));
    // Still none while the page is shown, even though the title field already has text.
    EXPECT_EQ(composer->meeting()->title(), std::nullopt);

    showPage(1);
    const std::shared_ptr<Meeting>& meeting = composer->meeting();
    EXPECT_EQ(meeting->title(), "   ");
    EXPECT_EQ(meeting->duration(), 90);
    EXPECT_EQ(meeting->location(), std::nullopt);

    showPage(0);
    EXPECT_EQ(page()->titleField()->text(), "   ");
    EXPECT_EQ(page()->durationField()->text(), "90");
    EXPECT_EQ(page()->locationField()->text(), "");
    EXPECT_EQ(page()->locationField()->placeholder(), "add location");
}

// Cancel closes the picker and leaves the start date unset. Done stores the chosen date, retitles
// the button in black using the DateHelper string, and logs "date picked...". In both cases the
// unsaved title text survives.
TEST_F(MeetingComposerInformationTest, PickingADateWritesItIntoTheMeetingAndRetitlesTheButton)
{
    ui::Button* dateButton = page()->dateButton();
    EXPECT_EQ(dateButton->title(ui::Button::State::Normal), "add date and time");
    EXPECT_EQ(dateButton->titleColor(ui::Button::State::Normal), TovraColor::grey());
    page()->titleField()->setText(QStringLiteral("Not yet saved"));

    // Cancelling leaves everything as it was.
    dateButton->sendActions();
    ASSERT_NE(presentedForm<DatePickerViewController>(), nullptr);
    presentedForm<DatePickerViewController>()->navigationItem()->leftBarButtonItem()->trigger();
    EXPECT_EQ(presentedForm<DatePickerViewController>(), nullptr);
    EXPECT_EQ(composer->meeting()->startDate(), std::nullopt);

    dateButton->sendActions();
    DatePickerViewController* picker = presentedForm<DatePickerViewController>();
    ASSERT_NE(picker, nullptr);
    const QDateTime earliest = picker->datePicker()->minimumDate();
    // The picker's earliest date must lie between one minute ago and five minutes from now.
    EXPECT_GE(earliest, QDateTime::currentDateTime().addSecs(-60));
    EXPECT_LE(earliest, QDateTime::currentDateTime().addSecs(5 * 60));
    const QDateTime chosen = picker->datePicker()->constrained(earliest.addDays(3));
    picker->datePicker()->setDate(chosen);
    picker->navigationItem()->rightBarButtonItem()->trigger();

    EXPECT_EQ(presentedForm<DatePickerViewController>(), nullptr);
    EXPECT_EQ(composer->meeting()->startDate(), chosen);
    EXPECT_EQ(dateButton->title(ui::Button::State::Normal), DateHelper::dateAndTimeString(chosen));
    EXPECT_EQ(dateButton->titleColor(ui::Button::State::Normal), ui::Color::black());
    EXPECT_TRUE(console.contains("date picked..."));
    EXPECT_EQ(page()->titleField()->text(), "Not yet saved");
}

// The page's inner dots show only while one of its three fields is first responder. Typing "7" and
// then Return ends editing, hides the dots and keeps the text.
TEST_F(MeetingComposerInformationTest, TheInnerDotsShowOnlyWhileTheKeyboardIsUp)
{
    activateWindow();
    ui::PageControl* dots = page()->fakePageControl();
    ASSERT_NE(dots, nullptr);
    // The window may hand the focus to the first field as it activates.
    page()->view()->endEditing(true);
    EXPECT_TRUE(dots->isHidden());

    for (ui::TextField* field : {page()->titleField(), page()->durationField(), page()->locationField()}) {
        field->becomeFirstResponder();
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->isFirstResponder(); }, 2000));
        EXPECT_FALSE(dots->isHidden());
        QTest::keyClicks(field->lineEdit(), "7");
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(dots->isHidden());
        EXPECT_FALSE(field->isFirstResponder());
        EXPECT_EQ(field->text(), "7");
    }
}

// Clicks at 10, 50 and 90 percent of the table width along each field's row. Each click must focus
// that row's field, even though the previous click focused another field, and the inner dots must
// stay shown.
TEST_F(MeetingComposerInformationTest, AClickAnywhereAlongAFieldsRowFocusesItEvenWhileAnotherOneEdits)
{
    activateWindow();
    ui::View* table = page()->tableView();
    QWidget* window = table->window();
    const QList<ui::TextField*> fields = {page()->titleField(), page()->durationField(), page()->locationField()};
    // Across the row and from field to field, so that each click moves the focus from another field.
    for (const double share : {0.1, 0.5, 0.9}) {
        for (ui::TextField* field : fields) {
            SCOPED_TRACE(field->objectName().toStdString() + " at " + std::to_string(share));
            // Only the y coordinate is used: the field's mid-height mapped into the table, so the
            // click lands on that row wherever x falls.
            const QPointF row = field->convertPointToView(QPointF(0, field->frame().height() / 2), table);
            const QPoint inWindow = table->mapTo(window, QPoint(int(table->frame().width() * share), int(row.y())));
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, inWindow);
            EXPECT_TRUE(QTest::qWaitFor([&] { return field->isFirstResponder(); }, 2000));
            EXPECT_FALSE(page()->fakePageControl()->isHidden());
        }
    }
}

// Ctrl+A selects the old text, and pasting or typing then replaces it, with the meeting taking
// exactly the new text. For example, "45" retyped as "4" gives a duration of 4, not 454 or 45.
TEST_F(MeetingComposerInformationTest, PastesAndRetypingReachTheMeetingExactly)
{
    activateWindow();
    const struct {
        ui::TextField* field;
        QString before;
        bool pastes;
        QString text;
    } cases[] = {
        {page()->titleField(), "Every day", true, "Every team reports"},
        {page()->durationField(), "45", false, "4"},
        {page()->locationField(), "Exit hall", false, "Exit plan."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        c.field->setText(c.before);
        c.field->becomeFirstResponder();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.field->isFirstResponder(); }, 2000));
        // Select all first, so the new text replaces the field's text instead of adding to it.
        QTest::keyClick(c.field->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        if (c.pastes) {
            QApplication::clipboard()->setText(c.text);
            c.field->lineEdit()->paste();
        } else {
            QTest::keyClicks(c.field->lineEdit(), c.text);
        }
    }
    showPage(1);
    EXPECT_EQ(composer->meeting()->title(), "Every team reports");
    EXPECT_EQ(composer->meeting()->duration(), 4);
    EXPECT_EQ(composer->meeting()->location(), "Exit plan.");
}

// Tab moves focus from the title field to the date button, and Space opens the picker. Escape
// closes it and gives focus back to the button.
TEST_F(MeetingComposerInformationTest, TabGoesFromTheTitleToTheDateButtonWhichOpensThePicker)
{
    activateWindow();
    page()->titleField()->becomeFirstResponder();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->titleField()->isFirstResponder(); }, 2000));
    QTest::keyClick(page()->titleField()->lineEdit(), Qt::Key_Tab);
    ASSERT_TRUE(page()->dateButton()->hasFocus());
    QTest::keyClick(page()->dateButton(), Qt::Key_Space);
    ASSERT_NE(presentedForm<DatePickerViewController>(), nullptr);
    // Closed, the picker hands the keys back to the button that opened it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(presentedForm<DatePickerViewController>(), nullptr);
    EXPECT_TRUE(page()->dateButton()->hasFocus());
}

// While a field edits, only the inner dots show; after Return, only the page view's bottom dots
// show.
TEST_F(MeetingComposerInformationTest, OnlyOneSetOfDotsShowsAtATime)
{
    activateWindow();
    ui::PageControl* inner = page()->fakePageControl();
    ui::PageControl* bottom = composer->pageViewController()->pageControl();
    page()->titleField()->becomeFirstResponder();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->titleField()->isFirstResponder(); }, 2000));
    EXPECT_FALSE(inner->isHidden());
    EXPECT_TRUE(bottom->isHidden());
    QTest::keyClick(page()->titleField()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(inner->isHidden());
    EXPECT_FALSE(bottom->isHidden());
}

// In the picker, the Up arrow moves the date one day later, and Escape cancels without setting a
// start date. Afterwards no field is left with selected text, and the title text is kept.
TEST_F(MeetingComposerInformationTest, ThePickerTakesTheArrowsAndEscapeAndLeavesNoFieldSelected)
{
    activateWindow();
    page()->titleField()->setText(QStringLiteral("Not yet saved"));
    page()->titleField()->becomeFirstResponder();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page()->titleField()->isFirstResponder(); }, 2000));

    DatePickerViewController* picker = openDatePicker();
    ASSERT_NE(picker, nullptr);
    const QDateTime shown = picker->datePicker()->date();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(picker->datePicker()->date(), shown.addDays(1));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(presentedForm<DatePickerViewController>(), nullptr);
    EXPECT_EQ(composer->meeting()->startDate(), std::nullopt);
    for (ui::TextField* field : {page()->titleField(), page()->durationField(), page()->locationField()})
        EXPECT_FALSE(field->lineEdit()->hasSelectedText()) << field->objectName().toStdString();
    EXPECT_EQ(page()->titleField()->text(), "Not yet saved");
}

// Even after the date has been changed, Return on the focused Cancel button closes the picker
// without setting a start date.
TEST_F(MeetingComposerInformationTest, ReturnOnThePickersFocusedCancelPicksNothing)
{
    activateWindow();
    DatePickerViewController* picker = openDatePicker();
    ASSERT_NE(picker, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    ui::Button* cancel = picker->navigationController()->navigationBar()->leftButton();
    cancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(presentedForm<DatePickerViewController>(), nullptr);
    EXPECT_EQ(composer->meeting()->startDate(), std::nullopt);
}

// Return on the picker's columns acts as Done, so the start date is the shown date plus the one
// day added by Up.
TEST_F(MeetingComposerInformationTest, ReturnOnThePickersColumnsIsDone)
{
    activateWindow();
    DatePickerViewController* picker = openDatePicker();
    ASSERT_NE(picker, nullptr);
    const QDateTime shown = picker->datePicker()->date();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(presentedForm<DatePickerViewController>(), nullptr);
    EXPECT_EQ(composer->meeting()->startDate(), shown.addDays(1));
}

}  // namespace
