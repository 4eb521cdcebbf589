/*
 * Checks the meeting list cells: the meeting cell's placeholders and hosting mark, the draft
 * cell's mark after its title, and the texts of the null-state and header cells. The meeting()
 * helper builds a Meeting from a host, an optional title and an optional start. expectMarked
 * checks a label whose text ends in a blank and a marker word coloured apart from the text before
 * it. Cells come from their prototypes through make() and are reused across cases to show that
 * nothing carries over.
 */
#include "CellsFixture.h"

#include "Cells/MeetingDraftCell.h"
#include "Cells/MeetingSectionNullStateCell.h"
#include "Cells/MeetingTableViewCell.h"
#include "Cells/TovraTableViewHeaderCell.h"
#include "Helpers/DateHelper.h"
#include "Helpers/TovraColor.h"
#include "Model/Meeting.h"

#include <memory>
#include <optional>

namespace {

using MeetingListCellsTest = CellsFixture;

const ui::Color black = ui::Color::black();
const QDateTime start(QDate(2026, 12, 14), QTime(10, 30));

// Title and start pass through unchanged, so nullopt tests a missing value and an empty string
// tests a value that is present but empty.
std::shared_ptr<Meeting> meeting(const QString& host, const std::optional<QString>& title,
                                 const std::optional<QDateTime>& date)
{
    auto record = std::make_shared<Meeting>();
    record->setHost(host);
    record->setTitle(title);
    record->setStartDate(date);
    return record;
}

// Where a text ends with a mark: the text before the blank in `before`, the mark's word in `mark`, and the blank
// with no colour of its own.
void expectMarked(const ui::Label& label, const QString& text, const QString& word, const ui::Color& before,
                  const ui::Color& mark)
{
    const QString expected = text + " " + word;
    ASSERT_EQ(label.text(), expected);
    const std::optional<ui::AttributedString> attributedText = label.attributedText();
    ASSERT_TRUE(attributedText);
    const ui::AttributedString& attributed = *attributedText;
    // The blank's index, counted from the end: for "Plan (draft)" it is 12 − 7 − 1 = 4.
    const qsizetype blank = expected.size() - word.size() - 1;
    for (qsizetype i = 0; i < blank; ++i)
        EXPECT_EQ(attributed.foregroundColorAt(i), before) << i;
    EXPECT_EQ(attributed.foregroundColorAt(blank), std::nullopt);
    for (qsizetype i = blank + 1; i < expected.size(); ++i)
        EXPECT_EQ(attributed.foregroundColorAt(i), mark) << i;
}

TEST_F(MeetingListCellsTest, MeetingCellShowsPlaceholdersForWhatIsMissing)
{
    const QString weekday = *DateHelper::weekdayAndTimeString(start);
    // A host other than `viewer` gets no hosting mark. The first three cases lack a title, a start
    // or both. In the last case an empty title shows as empty black text, not as the placeholder.
    const struct {
        const char* name;
        std::shared_ptr<Meeting> meeting;
        LabelLook title, subtitle, month;
        QString day;
    } cases[] = {
        {"no meeting", nullptr, {"add meeting name", TovraColor::red()}, {"add time", TovraColor::red()},
         {"date", TovraColor::red()}, "?"},
        {"nothing set", meeting("15550999", std::nullopt, std::nullopt), {"add meeting name", TovraColor::red()},
         {"add time", TovraColor::red()}, {"date", TovraColor::red()}, "?"},
        {"hosted, undated", meeting(viewer, QString("Plan"), std::nullopt), {"Plan", black},
         {"add time", TovraColor::red()}, {"date", TovraColor::red()}, "?"},
        {"attending", meeting("15550999", QString(""), start), {"", black}, {weekday, black},
         {*DateHelper::monthString(start), TovraColor::grey()}, *DateHelper::dayString(start)},
    };
    // One cell for every case, as a table reuses it: no colour carries over.
    std::unique_ptr<MeetingTableViewCell> cell(MeetingTableViewCell::make());
    // Captured before any case: the day label keeps this colour whether it shows a day or the
    // question mark.
    const ui::Color dayColor = cell->meetingTimeDayLabel()->textColor();
    for (const auto& c : cases) {
        cell->setMeeting(c.meeting);
        EXPECT_EQ(lookOf(*cell->meetingTitleLabel()), c.title) << c.name;
        EXPECT_EQ(lookOf(*cell->meetingSubtitleLabel()), c.subtitle) << c.name;
        // A meeting the viewer does not host gets plain subtitle text with no attributes.
        EXPECT_FALSE(cell->meetingSubtitleLabel()->attributedText()) << c.name;
        EXPECT_EQ(lookOf(*cell->meetingTimeMonthLabel()), c.month) << c.name;
        EXPECT_EQ(lookOf(*cell->meetingTimeDayLabel()), (LabelLook{c.day, dayColor})) << c.name;
    }
}

TEST_F(MeetingListCellsTest, HostedMeetingIsMarkedInGrey)
{
    std::unique_ptr<MeetingTableViewCell> cell(MeetingTableViewCell::make());
    cell->setMeeting(meeting(viewer, QString("Plan"), start));
    // The viewer hosts this meeting, so the subtitle is the weekday and time followed by a grey
    // "(hosting)".
    expectMarked(*cell->meetingSubtitleLabel(), *DateHelper::weekdayAndTimeString(start), "(hosting)", black,
                 TovraColor::grey());

    // Host names compare as exact strings.
    cell->setMeeting(meeting(viewer + " ", QString("Plan"), start));
    EXPECT_EQ(cell->meetingSubtitleLabel()->text(), *DateHelper::weekdayAndTimeString(start));
}

TEST_F(MeetingListCellsTest, DraftCellMarksItsTitleCountingFromTheEnd)
{
    const struct {
        QString title;
    } cases[] = {{"Plan"}, {""}, {QString::fromUtf8("\xF0\x9F\x8E\x89 party \xF0\x9F\x8E\x88")}};
    std::unique_ptr<MeetingDraftCell> cell(MeetingDraftCell::make());
    for (const auto& c : cases) {
        cell->setTitle(c.title);
        expectMarked(*cell->titleLabel(), c.title, "(draft)", black, TovraColor::grey());
    }

    cell->setTitle(std::nullopt);
    // Without a title, the label shows the marker alone in grey, as plain text rather than
    // attributed text.
    EXPECT_EQ(lookOf(*cell->titleLabel()), (LabelLook{"(draft)", TovraColor::grey()}));
    EXPECT_FALSE(cell->titleLabel()->attributedText());
}

TEST_F(MeetingListCellsTest, NullStateAndHeaderCellsShowTheirTexts)
{
    std::unique_ptr<MeetingSectionNullStateCell> nullState(MeetingSectionNullStateCell::make());
    EXPECT_FALSE(nullState->nullStateTextLabel()->text().isEmpty());  // the storyboard's, until one is set
    const QString sentence = QString::fromUtf8("you\u2019ll be alerted if you receive a new meeting request");
    nullState->setNullStateText(sentence);
    EXPECT_EQ(nullState->nullStateTextLabel()->text(), sentence);
    // Clearing the text leaves an empty label rather than bringing back the storyboard's text; the
    // header below does the same.
    nullState->setNullStateText(std::nullopt);
    EXPECT_EQ(nullState->nullStateTextLabel()->text(), "");

    std::unique_ptr<TovraTableViewHeaderCell> header(TovraTableViewHeaderCell::make());
    header->setTitle(QString("awaiting response"));
    EXPECT_EQ(header->headerLabel()->text(), "awaiting response");
    header->setTitle(std::nullopt);
    EXPECT_EQ(header->headerLabel()->text(), "");
}

}  // namespace
