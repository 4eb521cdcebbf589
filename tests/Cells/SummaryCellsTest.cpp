/*
 * Checks the three meeting composer summary cells: title, date and attendees. Each setter draws
 * its labels at once and replaces a missing value with a red placeholder, while an empty string
 * counts as a value and shows as given. Either setter on the title cell redraws both of its
 * labels. The attendees cell swaps its label for a strip of profiles. Cells built without their
 * prototype have no outlets and only store what they are given.
 */
#include "CellsFixture.h"

#include "Cells/MeetingComposerSummaryAttendeesCell.h"
#include "Cells/MeetingComposerSummaryDateCell.h"
#include "Cells/MeetingComposerSummaryTitleCell.h"
#include "Helpers/DateHelper.h"
#include "Helpers/TovraColor.h"

#include <memory>

namespace {

using SummaryCellsTest = CellsFixture;

const ui::Color black = ui::Color::black();

TEST_F(SummaryCellsTest, TitleCellShowsTitleAndTimeOrTheirPlaceholders)
{
    // nullopt gives the placeholder, and the empty string gives empty text in the normal colour.
    // The time label stays light blue in every case.
    const struct {
        std::optional<QString> title;
        std::optional<QString> time;
        LabelLook titleLook;
        LabelLook timeLook;
    } cases[] = {
        {std::nullopt, std::nullopt, {"add meeting name", TovraColor::red()}, {"? min", TovraColor::lightBlue()}},
        {QString(""), QString("45 min"), {"", TovraColor::darkSlate()}, {"45 min", TovraColor::lightBlue()}},
        {QString("Budget review"), std::nullopt, {"Budget review", TovraColor::darkSlate()},
         {"? min", TovraColor::lightBlue()}},
        // The dashboard without a next meeting: an empty time, not the placeholder.
        {QString("next meeting"), QString(""), {"next meeting", TovraColor::darkSlate()},
         {"", TovraColor::lightBlue()}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<MeetingComposerSummaryTitleCell> cell(MeetingComposerSummaryTitleCell::make());
        cell->setTitle(c.title);
        cell->setTime(c.time);
        EXPECT_EQ(lookOf(*cell->titleLabel()), c.titleLook);
        EXPECT_EQ(lookOf(*cell->timeLabel()), c.timeLook);
        // Only the time placeholder is attributed text; a given time, even an empty one, is plain.
        EXPECT_EQ(cell->timeLabel()->attributedText().has_value(), !c.time.has_value());
    }
}

TEST_F(SummaryCellsTest, TimePlaceholderHasABlackMarkAndARedUnit)
{
    std::unique_ptr<MeetingComposerSummaryTitleCell> cell(MeetingComposerSummaryTitleCell::make());
    // Set to blue first, so the unattributed blank shows which colour the label itself keeps.
    cell->timeLabel()->setTextColor(ui::Color::blue());
    cell->setTime(std::nullopt);
    const ui::Label& label = *cell->timeLabel();
    ASSERT_TRUE(label.attributedText());
    // In "? min", index 0 is the question mark in black, index 1 is the blank, and indices 2 to 4
    // spell the unit in red.
    EXPECT_EQ(label.attributedText()->foregroundColorAt(0), black);
    EXPECT_EQ(label.attributedText()->foregroundColorAt(1), std::nullopt);
    EXPECT_EQ(label.colorAt(1), ui::Color::blue());  // the blank takes the label's unchanged colour
    for (qsizetype i = 2; i < 5; ++i)
        EXPECT_EQ(label.colorAt(i), TovraColor::red()) << i;
}

TEST_F(SummaryCellsTest, EveryAssignmentRedrawsBothTitleLabels)
{
    std::unique_ptr<MeetingComposerSummaryTitleCell> cell(MeetingComposerSummaryTitleCell::make());
    // The storyboard's title is kept to show it differs from the placeholder, so the check after
    // setTime proves that setTime redrew the title.
    const LabelLook storyboardTitle = lookOf(*cell->titleLabel());
    cell->timeLabel()->setText("untouched");
    EXPECT_EQ(cell->timeLabel()->text(), "untouched");  // outlets refresh nothing on their own
    EXPECT_NE(storyboardTitle.text, "add meeting name");

    // setTime draws the title too, so with no title set the placeholder appears.
    cell->setTime(QString("30 min"));
    EXPECT_EQ(lookOf(*cell->titleLabel()), (LabelLook{"add meeting name", TovraColor::red()}));
    cell->setTitle(QString("Sync"));
    EXPECT_EQ(lookOf(*cell->titleLabel()), (LabelLook{"Sync", TovraColor::darkSlate()}));
    // setTitle redraws the time from its stored value, which still holds 30 min.
    EXPECT_EQ(cell->timeLabel()->text(), "30 min");
    cell->setTitle(std::nullopt);
    EXPECT_EQ(lookOf(*cell->titleLabel()), (LabelLook{"add meeting name", TovraColor::red()}));
}

TEST_F(SummaryCellsTest, DateCellShowsStartAndLocationOrTheirPlaceholders)
{
    const QDateTime start(QDate(2026, 12, 14), QTime(10, 30));
    const QString day = *DateHelper::dayString(start);
    const QString month = *DateHelper::monthString(start);
    const QString weekday = *DateHelper::weekdayAndTimeString(start);
    // A missing date shows a black "?" with red "date" and "add time" placeholders. A missing
    // location shows a red "add location", and an empty one shows empty black text.
    const struct {
        std::optional<QDateTime> date;
        std::optional<QString> location;
        LabelLook day, month, start, location_;
    } cases[] = {
        {std::nullopt, std::nullopt, {"?", black}, {"date", TovraColor::red()}, {"add time", TovraColor::red()},
         {"add location", TovraColor::red()}},
        {start, std::nullopt, {day, black}, {month, TovraColor::grey()}, {weekday, black},
         {"add location", TovraColor::red()}},
        {std::nullopt, QString(""), {"?", black}, {"date", TovraColor::red()}, {"add time", TovraColor::red()},
         {"", black}},
        {start, QString("Room 4"), {day, black}, {month, TovraColor::grey()}, {weekday, black}, {"Room 4", black}},
    };
    // One cell for every case: what a reused cell showed before never carries over.
    std::unique_ptr<MeetingComposerSummaryDateCell> cell(MeetingComposerSummaryDateCell::make());
    for (const auto& c : cases) {
        cell->setDate(c.date);
        cell->setLocation(c.location);
        EXPECT_EQ(lookOf(*cell->dayLabel()), c.day);
        EXPECT_EQ(lookOf(*cell->monthLabel()), c.month);
        EXPECT_EQ(lookOf(*cell->startDateLabel()), c.start);
        EXPECT_EQ(lookOf(*cell->locationLabel()), c.location_);
    }
}

TEST_F(SummaryCellsTest, AttendeesCellShowsProfilesOrItsLabel)
{
    std::unique_ptr<MeetingComposerSummaryAttendeesCell> cell(MeetingComposerSummaryAttendeesCell::make());
    const QString storyboardText = cell->attendeeLabel()->text();
    EXPECT_FALSE(storyboardText.isEmpty());

    // nullopt leaves the label showing and adds nothing to the strip.
    cell->setAttendeeUsernames(std::nullopt);
    EXPECT_FALSE(cell->attendeeLabel()->isHidden());
    EXPECT_TRUE(cell->attendeeScrollView()->subviews().isEmpty());

    cell->setAttendeeUsernames(people);
    EXPECT_TRUE(cell->attendeeLabel()->isHidden());
    // The strip holds three subviews for `people` and records the same names.
    EXPECT_EQ(cell->attendeeScrollView()->subviews().size(), 3);
    EXPECT_EQ(cell->attendeeScrollView()->users(), std::optional<QStringList>(people));

    // Nobody to show: the label comes back over the strip, which keeps the earlier profiles.
    cell->setAttendeeUsernames(QStringList());
    EXPECT_FALSE(cell->attendeeLabel()->isHidden());
    EXPECT_EQ(cell->attendeeLabel()->text(), storyboardText);
    EXPECT_EQ(cell->attendeeScrollView()->subviews().size(), 3);
    // The stored list is the empty list, not nullopt.
    EXPECT_EQ(cell->attendeeUsernames(), std::optional<QStringList>(QStringList()));
}

TEST_F(SummaryCellsTest, CellsWithoutOutletsTakeValuesAndShowNothing)
{
    // Default-constructed, not made from the prototype, so every outlet is null and the setters
    // only store values.
    MeetingComposerSummaryTitleCell title;
    title.setTitle(std::nullopt);
    title.setTime(std::nullopt);
    MeetingComposerSummaryDateCell date;
    date.setDate(QDateTime::currentDateTime());
    date.setLocation(std::nullopt);
    MeetingComposerSummaryAttendeesCell attendees;
    attendees.setAttendeeUsernames(people);
    EXPECT_EQ(title.titleLabel(), nullptr);
    // setLocation(nullopt) stores nullopt even with no outlets to draw into.
    EXPECT_EQ(date.location(), std::nullopt);
    EXPECT_EQ(attendees.attendeeUsernames(), std::optional<QStringList>(people));
}

}  // namespace
