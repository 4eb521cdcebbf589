/*
 * Tests the meeting composer's summary page: its six-section layout, the attendee strip's drag
 * handoff to the pages, when the send button is enabled, and what sending or a refused send does
 * to the meeting, the navigation stack and the store. SummaryTest starts each test on page 1,
 * because the information page would otherwise overwrite the meeting. Each test changes the
 * meeting first and then calls showSummary. The page is built from the meeting when it is shown,
 * so a change made after showing is not seen until the next showSummary. cellAt and sendButton
 * always read from the summary page that is visible at that moment.
 */
#include "ComposerFixture.h"

#include "Cells/MeetingComposerSummaryAttendeesCell.h"
#include "Cells/MeetingComposerSummaryDateCell.h"
#include "Cells/MeetingComposerSummarySendCell.h"
#include "Cells/MeetingComposerSummaryTalkingPointCell.h"
#include "Cells/MeetingComposerSummaryTitleCell.h"
#include "Platform/UI/Animations.h"
#include "Platform/UI/TabBarController.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/DoubleClick.h"
#include "Support/LetTransitionsRun.h"
#include "ViewControllers/Composer/MeetingComposerSummaryTableViewController.h"
#include "ViewControllers/OrganizingTableViewController.h"

#include <QTest>

namespace {

class SummaryTest : public ComposerFixture {
protected:
    // Past the information page, whose fields would otherwise overwrite what the tests set in the meeting.
    void SetUp() override
    {
        ComposerFixture::SetUp();
        showPage(1);
    }
    // Gives the meeting everything sending needs.
    void makeValid()
    {
        Meeting& meeting = *composer->meeting();
        meeting.setTitle(QStringLiteral("Launch review"));
        meeting.setStartDate(QDateTime::currentDateTime().addDays(1));
        meeting.setDuration(45);
        meeting.setLocation(QStringLiteral("Room 2"));
        meeting.setTalkingPoints({std::make_shared<TalkingPoint>("Scope", QStringList{host}),
                                  std::make_shared<TalkingPoint>("Dates")});
    }
    // Shows the summary page, built afresh from the meeting as it is now.
    MeetingComposerSummaryTableViewController* showSummary()
    {
        // Stepping back to page 2 before page 3 makes the summary be entered again, even when it
        // is already showing, so a test can change the meeting and call this a second time.
        showPage(2);
        showPage(3);
        return visiblePage<MeetingComposerSummaryTableViewController>();
    }
    // Takes row first, then section. The result is null when no cell is there or the cell is of
    // another type, because qobject_cast returns null on a type mismatch.
    template <class Cell>
    Cell* cellAt(int row, int section)
    {
        return qobject_cast<Cell*>(visiblePage<MeetingComposerSummaryTableViewController>()->tableView()->cellForRow(
            {row, section}));
    }
    // The send cell is row 0 of section 5, the last of the six sections.
    ui::Button* sendButton() { return cellAt<MeetingComposerSummarySendCell>(0, 5)->sendButton(); }
};

TEST_F(SummaryTest, ListsTheMeetingInSixSections)
{
    // A duration of zero still counts as a time and shows as "0 min"; the nullopt set further down
    // shows none.
    composer->meeting()->setDuration(0);
    MeetingComposerSummaryTableViewController* summary = showSummary();
    ASSERT_NE(summary, nullptr);
    ui::TableView* table = summary->tableView();
    ASSERT_EQ(table->numberOfSections(), 6);
    // With no talking points, section 4 holds a single error row instead of point rows.
    const QStringList identifiers{cell::meetingComposerSummaryTitle,
                                  cell::meetingComposerSummaryDate,
                                  cell::meetingComposerSummaryAttendees,
                                  cell::meetingComposerSummaryTalkingPointsTitle,
                                  cell::meetingComposerSummaryTalkingPointError,
                                  cell::meetingComposerSummarySend};
    for (int section = 0; section < 6; ++section) {
        EXPECT_EQ(table->numberOfRows(section), 1);
        ASSERT_NE(table->cellForRow({0, section}), nullptr);
        EXPECT_EQ(table->cellForRow({0, section})->reuseIdentifier(), identifiers[section]);
    }
    EXPECT_EQ(cellAt<MeetingComposerSummaryTitleCell>(0, 0)->time(), "0 min");
    EXPECT_EQ(cellAt<MeetingComposerSummaryTitleCell>(0, 0)->title(), std::nullopt);
    // A meeting without added attendees still lists the host.
    EXPECT_EQ(cellAt<MeetingComposerSummaryAttendeesCell>(0, 2)->attendeeUsernames(), QStringList{host});

    composer->meeting()->setDuration(std::nullopt);
    // Assigns straight into the list returned by talkingPoints(), so no setter runs; the page only
    // sees the change after showSummary rebuilds it.
    composer->meeting()->talkingPoints() = {std::make_shared<TalkingPoint>("One"),
                                            std::make_shared<TalkingPoint>("Two"),
                                            std::make_shared<TalkingPoint>("Three")};
    showSummary();
    EXPECT_EQ(cellAt<MeetingComposerSummaryTitleCell>(0, 0)->time(), std::nullopt);
    QStringList texts;
    // The points fill section 4 in their stored order, one row each.
    for (int row = 0; row < 3; ++row)
        texts << cellAt<MeetingComposerSummaryTalkingPointCell>(row, 4)->talkingPointLabel()->text();
    EXPECT_EQ(texts, (QStringList{"One", "Two", "Three"}));
}

TEST_F(SummaryTest, TheAttendeeStripTakesADragUntilItsEndThenThePagesDo)
{
    // Six attendees make the strip wider than its cell, which gives it a positive maximum offset.
    composer->meeting()->setAttendees({host, "5550101", "5550102", "5550103", "5550104", "5550105"});
    ASSERT_NE(showSummary(), nullptr);
    UserScrollView* strip = cellAt<MeetingComposerSummaryAttendeesCell>(0, 2)->attendeeScrollView();
    ASSERT_NE(strip, nullptr);
    const double end = strip->maximumContentOffset().x();
    ASSERT_GT(end, 0);
    // Starting at the far end means a rightward drag first scrolls the strip back towards its
    // first person.
    strip->setContentOffset(QPointF(end, 0));

    // From the window, as a hand drags: rightwards, back to the strip's first person.
    QWidget* window = strip->window();
    // The point is 40 points in from the strip's left edge, at half its height. It is mapped to
    // window coordinates because the events go to the window handle, not to the strip.
    const QPoint start = strip->mapTo(window, QPoint(40, int(strip->frame().height() / 2)));
    // One press, five even moves and a release at the full distance, so the drag arrives in steps
    // as a hand's would.
    const auto dragRight = [&](int distance) {
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, start);
        for (int step = 1; step <= 5; ++step)
            QTest::mouseMove(window->windowHandle(), start + QPoint(step * distance / 5, 0));
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, start + QPoint(distance, 0));
    };
    // Dragging 40 beyond the strip's end (for example 340 when the end is 300) is enough to reach
    // offset 0. The strip absorbs the whole drag, so the summary stays the visible page.
    dragRight(int(end) + 40);
    EXPECT_EQ(strip->contentOffset().x(), 0);
    EXPECT_NE(visiblePage<MeetingComposerSummaryTableViewController>(), nullptr);

    // At its start the strip lets the pages have the drag.
    dragRight(200);
    // The second drag starts with the strip at 0, so the pages take it and the summary is replaced
    // within 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return visiblePage<MeetingComposerSummaryTableViewController>() == nullptr; },
                                2000));
}

TEST_F(SummaryTest, SendIsEnabledOnlyWhileTheMeetingIsValid)
{
    showSummary();
    // The fixture's meeting lacks what sending needs, so send starts disabled and shows the grey
    // image for that state.
    EXPECT_FALSE(sendButton()->isEnabled());
    EXPECT_EQ(sendButton()->image(ui::Button::State::Disabled).name(), "paper_airplane_grey");
    EXPECT_EQ(sendButton()->image(ui::Button::State::Normal).name(), "paper_airplane");

    makeValid();
    showSummary();
    EXPECT_TRUE(sendButton()->isEnabled());
    // A negative duration is enough to make an otherwise valid meeting invalid again.
    composer->meeting()->setDuration(-5);
    showSummary();
    EXPECT_FALSE(sendButton()->isEnabled());
}

TEST_F(SummaryTest, SendingMakesTheHostAnAcceptedAttendeeOnceAndClosesTheComposer)
{
    makeValid();
    // The host is already among the yes answers, so the check below shows that sending does not
    // add the host a second time.
    composer->meeting()->respondedYes() = {host};
    // Holds the meeting, because the composer and its reference go away once the send closes it.
    std::shared_ptr<Meeting> meeting = composer->meeting();
    showSummary();
    sendButton()->sendActions();

    EXPECT_EQ(top(), organizing);
    // The composer is popped, and the stack in navigation 2 is back to a single controller.
    EXPECT_EQ(harness.navigation(2)->viewControllers().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return composer.isNull(); }, 2000));
    EXPECT_FALSE(harness.tabs()->tabBar()->isHidden());
    EXPECT_EQ(meeting->status(), Meeting::Status::Sent);
    EXPECT_EQ(meeting->respondedYes(), QStringList{host});
    // Every point now lists the host, including "Dates", which was created with no relevant users.
    for (const auto& talkingPoint : meeting->talkingPoints())
        EXPECT_EQ(talkingPoint->relevantUsers(), QStringList{host});
    ASSERT_EQ(organizing->meetings().size(), 2);
    // The sent meeting goes into the second list of the organizing page; the first list stays
    // empty.
    EXPECT_TRUE(organizing->meetings()[0].isEmpty());
    EXPECT_EQ(organizing->meetings()[1], MeetingDatabase::MeetingList{meeting});
    const std::optional<backend::Object> stored = FreshMeetingStore::storedObject(*meeting->id());
    EXPECT_EQ(storedText(stored, "status"), "Sent");
}

TEST_F(SummaryTest, ARefusedSendKeepsTheHostsAdditionsAndTheComposer)
{
    makeValid();
    // Removing the location alone makes the meeting invalid.
    composer->meeting()->setLocation(std::nullopt);
    MeetingComposerSummaryTableViewController* summary = showSummary();
    EXPECT_FALSE(summary->shouldPerformSegue(segue::unwindFromNewlyCreatedMeeting, nullptr));
    EXPECT_TRUE(console.contains("invalid send"));
    EXPECT_EQ(top(), composer);
    EXPECT_EQ(composer->meeting()->status(), Meeting::Status::Unsent);
    // The refused send still added the host to the yes answers and to the second point, and the
    // composer keeps those additions.
    EXPECT_EQ(composer->meeting()->respondedYes(), QStringList{host});
    EXPECT_EQ(composer->meeting()->talkingPoints()[1]->relevantUsers(), QStringList{host});
    // The saved-meeting unwind is refused as well as the new-meeting one.
    EXPECT_FALSE(summary->shouldPerformSegue(segue::unwindFromSavedMeeting, nullptr));
}

TEST(MeetingComposerSummaryTalkingPointCellTest, AReusedCellShowsOnlyTheNewPoint)
{
    std::unique_ptr<MeetingComposerSummaryTalkingPointCell> cell(
        MeetingComposerSummaryTalkingPointCell::make(cell::meetingComposerSummaryTalkingPoint));
    cell->setTalkingPoint(std::make_shared<TalkingPoint>("A long first point that wraps"));
    // A reused cell replaces the long text entirely; setting null empties the label.
    cell->setTalkingPoint(std::make_shared<TalkingPoint>("Short"));
    EXPECT_EQ(cell->talkingPointLabel()->text(), "Short");
    cell->setTalkingPoint(nullptr);
    EXPECT_EQ(cell->talkingPointLabel()->text(), "");
}

TEST(MeetingComposerSummarySendCellTest, TheButtonFollowsTheStateWhicheverIsSetFirst)
{
    MeetingComposerSummarySendCell cell;
    // The enabled state is set before any button exists, and the cell applies it once the button
    // is given.
    cell.setIsSendEnabled(true);
    // The button is parented to the content view, so Qt deletes it together with the cell.
    auto* button = new ui::Button(ui::Button::Type::Custom, cell.contentView());
    cell.setSendButton(button);
    EXPECT_TRUE(button->isEnabled());
    cell.setIsSendEnabled(false);
    EXPECT_FALSE(button->isEnabled());
}

}  // namespace

namespace {

TEST_F(SummaryTest, ADoubleClickOnSendSendsOnceAndOpensNothingBelow)
{
    makeValid();
    std::shared_ptr<Meeting> meeting = composer->meeting();
    showSummary();
    // With animations on, the second click arrives while the first send's transition is still
    // running.
    ui::Animations::setEnabled(true);

    doubleClick(sendButton());
    ASSERT_TRUE(letTransitionsRun());
    // Only one pop happened, and the host appears once among the yes answers, so the second click
    // sent nothing.
    EXPECT_EQ(harness.navigation(2)->viewControllers(), QList<ui::ViewController*>{organizing});
    EXPECT_EQ(meeting->status(), Meeting::Status::Sent);
    EXPECT_EQ(meeting->respondedYes(), QStringList{host});
}

}  // namespace
