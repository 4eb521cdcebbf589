/*
 * Tests the meeting summary screen reached from the upcoming or organizing tab of a
 * MeetingTabsHarness. It covers sections and the edit button by viewer, talking-point rows,
 * updates brought by a refresh, a talking point's detail, the host's cancel and editing on a copy.
 * acceptedMeeting builds the stored meeting every test uses, and openSummary refreshes the store,
 * shows a tab and taps its first row to push the summary. visibleCell scrolls a row into view and
 * lays out before asking for its cell.
 */
#include "Cells/MeetingComposerSummaryAttendeesCell.h"
#include "Cells/MeetingComposerSummaryTitleCell.h"
#include "Cells/MeetingSectionNullStateCell.h"
#include "Cells/TalkingPointWithProfilesCell.h"
#include "Database/MeetingDatabase.h"
#include "Database/MeetingListsNotifier.h"
#include "Platform/Backend/Object.h"
#include "Platform/UI/Animations.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationItem.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/ConsoleCapture.h"
#include "Support/LetTransitionsRun.h"
#include "Support/MeetingTabsHarness.h"
#include "Support/TemporaryBackend.h"
#include "ViewControllers/Composer/ComposeMeetingViewController.h"
#include "ViewControllers/DashboardTableViewController.h"
#include "ViewControllers/MeetingSummaryTableViewController.h"
#include "ViewControllers/OrganizingTableViewController.h"
#include "ViewControllers/TalkingPointSummaryTableViewController.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

const QString me = QStringLiteral("5550001");
const QString other = QStringLiteral("5550002");
const QString third = QStringLiteral("5550003");
// Tab indexes in the harness: tab 0 holds the dashboard, 1 the upcoming list and 2 the organizing
// list.
constexpr int upcomingTab = 1;
constexpr int organizingTab = 2;

// Encodes points named "point 1" to "point N"; only point 2 lists a relevant user. With count 3:
// point 1 none, point 2 {other}, point 3 none.
QStringList storedPoints(int count)
{
    QStringList points;
    for (int i = 1; i <= count; ++i)
        points.append(TalkingPoint(QStringLiteral("point %1").arg(i), i == 2 ? QStringList{other} : QStringList{})
                          .encode());
    return points;
}

// A sent meeting that both the host and one invitee have accepted; a third person has not answered.
MeetingTabsHarness::StoredMeeting acceptedMeeting(const QString& host, std::optional<qint64> duration, int points)
{
    MeetingTabsHarness::StoredMeeting meeting;
    meeting.host = host;
    meeting.title = QStringLiteral("Quarterly review");
    meeting.duration = duration;
    meeting.attendees = {me, other, third};
    // The order of respondedYes is the order the attendees cell shows, other before me.
    meeting.respondedYes = {other, me};
    meeting.respondedNo = {};
    meeting.talkingPoints = storedPoints(points);
    return meeting;
}

// Opens the summary of the one accepted meeting from the tab that lists it.
MeetingSummaryTableViewController* openSummary(MeetingTabsHarness& harness, int tab)
{
    // The refresh comes first so that the list shown reads a store that holds the meeting.
    MeetingTabsHarness::refresh();
    OrganizingTableViewController* list = harness.showTab(tab);
    // Row 0 of section 1 is where the list shows the one stored meeting.
    list->tableView()->tapRow({0, 1});
    auto* summary = qobject_cast<MeetingSummaryTableViewController*>(harness.top(tab));
    // EXPECT rather than ASSERT, as gtest's ASSERT macros only work in functions returning void;
    // callers assert on the result.
    EXPECT_NE(summary, nullptr);
    return summary;
}

ui::TableViewCell* visibleCell(ui::TableView* table, const ui::IndexPath& indexPath)
{
    table->scrollToRow(indexPath);
    table->layoutIfNeeded();
    return table->cellForRow(indexPath);
}

// One viewer case: who hosts, which tab lists the meeting, its duration, point count, expected
// section count, whether the edit button shows and the expected time text.
struct ViewerCase {
    const char* name;
    QString host;
    int tab;
    std::optional<qint64> duration;
    int points;
    int sections;
    bool editButton;
    std::optional<QString> time;
};

class MeetingSummaryViewerTest : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(MeetingSummaryViewerTest, TheHostGetsTheEditButtonAndTheCancelRow)
{
    const ViewerCase& c = GetParam();
    MeetingTabsHarness harness(me);
    MeetingTabsHarness::addPerson(me, "Ann", "Lee");
    MeetingTabsHarness::addPerson(other, "Ben", "Ode");
    MeetingTabsHarness::store(acceptedMeeting(c.host, c.duration, c.points));
    MeetingSummaryTableViewController* summary = openSummary(harness, c.tab);
    ASSERT_NE(summary, nullptr);
    ui::TableView* table = summary->tableView();

    // The host's summary has six sections and an invitee's five, the extra one holding the cancel
    // row.
    ASSERT_EQ(table->numberOfSections(), c.sections);
    EXPECT_EQ(table->numberOfRows(MeetingSummaryTableViewController::TalkingPointsSection), c.points);
    ui::BarButtonItem* right = summary->navigationItem()->rightBarButtonItem();
    EXPECT_EQ(right != nullptr, c.editButton);
    if (c.editButton) {
        // When present, the right item is the controller's own edit button, not a new one.
        EXPECT_EQ(right, summary->editBarButton());
    }

    auto* title = qobject_cast<MeetingComposerSummaryTitleCell*>(visibleCell(table, {0, 0}));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->title(), QStringLiteral("Quarterly review"));
    // Time text comes from the duration: none for no duration, "45 min" for 45, and "0 min" for
    // zero, so only a missing duration hides it.
    EXPECT_EQ(title->time(), c.time);
    // Those who accepted, not everyone invited.
    auto* attendees = qobject_cast<MeetingComposerSummaryAttendeesCell*>(
        visibleCell(table, {0, MeetingSummaryTableViewController::AttendeesSection}));
    ASSERT_NE(attendees, nullptr);
    EXPECT_EQ(attendees->attendeeUsernames(), (QStringList{other, me}));
    if (c.points > 0) {
        const ui::IndexPath first(0, MeetingSummaryTableViewController::TalkingPointsSection);
        // The first point's row height must equal what the cell class computes for that talking
        // point.
        EXPECT_EQ(table->rectForRow(first).height(),
                  TalkingPointWithProfilesCell::heightForTalkingPoint(*summary->meeting()->talkingPoints()[0]));
    }
    harness.screenshot(QStringLiteral("summary-%1.png").arg(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Viewers, MeetingSummaryViewerTest,
    ::testing::Values(ViewerCase{"Host", me, organizingTab, std::nullopt, 3, 6, true, std::nullopt},
                      ViewerCase{"Invitee", other, upcomingTab, 45, 3, 5, false, QStringLiteral("45 min")},
                      ViewerCase{"HostWithoutPoints", me, organizingTab, 0, 0, 6, true, QStringLiteral("0 min")}),
    [](const auto& info) { return std::string(info.param.name); });

class MeetingSummaryTableViewControllerTest : public ::testing::Test {
protected:
    MeetingTabsHarness harness{me};
    ConsoleCapture console;
};

TEST_F(MeetingSummaryTableViewControllerTest, TheHostsOpenSummaryShowsTheAnswerARefreshBrings)
{
    // The identifier lets the test find and change the stored object behind the open summary.
    const QString id = MeetingTabsHarness::store(acceptedMeeting(me, 30, 3));
    MeetingSummaryTableViewController* summary = openSummary(harness, organizingTab);
    ASSERT_NE(summary, nullptr);
    const std::shared_ptr<Meeting> opened = summary->meeting();

    // The third person accepts elsewhere, ticking the first point; the host's application comes back.
    std::optional<backend::Object> stored = FreshMeetingStore::storedObject(id);
    ASSERT_TRUE(stored);
    // The third person now accepts as well; the first point is made relevant to that person.
    stored->setValue("respondedYes", QStringList{other, me, third});
    QStringList points = storedPoints(3);
    points[0] = TalkingPoint(QStringLiteral("point 1"), {third}).encode();
    stored->setValue("talkingPoints", points);
    // Saved in the background and awaited before the refresh, so the refresh finds the new values.
    stored->saveInBackground();
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    MeetingTabsHarness::refresh();

    // The summary gets a new meeting object rather than having the opened one changed in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary->meeting() != opened; }, 5000));
    EXPECT_EQ(summary->meeting()->id(), id);
    // After the swap, the host still has the edit button.
    EXPECT_EQ(summary->navigationItem()->rightBarButtonItem(), summary->editBarButton());
    auto* attendees = qobject_cast<MeetingComposerSummaryAttendeesCell*>(
        visibleCell(summary->tableView(), {0, MeetingSummaryTableViewController::AttendeesSection}));
    ASSERT_NE(attendees, nullptr);
    EXPECT_EQ(attendees->attendeeUsernames(), (QStringList{other, me, third}));
    EXPECT_EQ(summary->meeting()->talkingPoints()[0]->relevantUsers(), QStringList{third});

    // A refresh that no longer finds it leaves the summary as it was.
    const std::shared_ptr<Meeting> shown = summary->meeting();
    // Both lists are emptied and the notifier is told they were replaced with nothing, so the open
    // meeting is no longer found.
    const MeetingDatabase::MeetingLists before = MeetingDatabase::hostingMeetings() + MeetingDatabase::attendingMeetings();
    MeetingDatabase::hostingMeetings() = MeetingDatabase::MeetingLists{{}, {}};
    MeetingDatabase::attendingMeetings() = MeetingDatabase::MeetingLists{{}, {}};
    MeetingListsNotifier::listsReplaced(before, {});
    ASSERT_TRUE(letTransitionsRun());
    // The same object stays shown when a refresh finds no matching meeting.
    EXPECT_EQ(summary->meeting(), shown);
}

TEST_F(MeetingSummaryTableViewControllerTest, TappingATalkingPointOpensItsDetail)
{
    MeetingTabsHarness::store(acceptedMeeting(other, 30, 3));
    MeetingSummaryTableViewController* summary = openSummary(harness, upcomingTab);
    ASSERT_NE(summary, nullptr);
    ui::TableView* table = summary->tableView();
    const ui::IndexPath thirdPoint(2, MeetingSummaryTableViewController::TalkingPointsSection);
    ASSERT_NE(visibleCell(table, thirdPoint), nullptr);

    // Tapping the third point pushes its detail on the upcoming tab's stack; the console records
    // the section and row tapped.
    table->tapRow(thirdPoint);
    auto* detail = qobject_cast<TalkingPointSummaryTableViewController*>(harness.top(upcomingTab));
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(console.contains("section 4 row: 2"));
    // The detail holds the same talking point object as the summary's meeting.
    EXPECT_EQ(detail->talkingPoint(), summary->meeting()->talkingPoints()[2]);
    EXPECT_EQ(detail->talkingPointLabel()->text(), "point 3");
    harness.screenshot(QStringLiteral("talking-point-detail.png"));
}

TEST_F(MeetingSummaryTableViewControllerTest, TheHostsCancelPopsTheSummaryAndCancelsTheMeetingOnce)
{
    const QString id = MeetingTabsHarness::store(acceptedMeeting(me, 30, 1));
    MeetingSummaryTableViewController* summary = openSummary(harness, organizingTab);
    ASSERT_NE(summary, nullptr);
    ui::TableViewCell* cancelRow = visibleCell(summary->tableView(), {0, MeetingSummaryTableViewController::CancelSection});
    ASSERT_NE(cancelRow, nullptr);
    // The cancel button is found by its object name within the cancel row.
    auto* cancel = cancelRow->findChild<ui::Button*>(cell::cancelMeeting);
    ASSERT_NE(cancel, nullptr);
    harness.screenshot(QStringLiteral("summary-cancel-row.png"));

    cancel->sendActions();
    EXPECT_NE(qobject_cast<OrganizingTableViewController*>(harness.top(organizingTab)), nullptr);
    // Exactly one cancel line shows the meeting was cancelled once, not once per step of the pop.
    EXPECT_EQ(console.lines().count("meeting cancelled"), 1);
    EXPECT_TRUE(MeetingDatabase::getHostingMeetings()[1].isEmpty());
    // The backend object is gone as well as the list entry.
    EXPECT_FALSE(FreshMeetingStore::storedObject(id));
}

struct CancelCase {
    const char* name;
    int tab;
    bool animations;
};

class MeetingSummaryCancelTest : public MeetingSummaryTableViewControllerTest,
                                 public ::testing::WithParamInterface<CancelCase> {};

// The pop comes first and the cancel after it, so the screen revealed must read the lists once the cancel is done.
TEST_P(MeetingSummaryCancelTest, TheScreenBelowNoLongerShowsTheCancelledMeeting)
{
    const CancelCase& c = GetParam();
    MeetingTabsHarness::store(acceptedMeeting(me, 30, 1));
    MeetingTabsHarness::refresh();
    // Another tab first, so that the one tested reads the lists as it appears.
    harness.showTab(upcomingTab);
    harness.tabs()->setSelectedIndex(c.tab);
    ui::ViewController* below = harness.top(c.tab);
    auto* dashboard = qobject_cast<DashboardTableViewController*>(below);
    auto* list = qobject_cast<OrganizingTableViewController*>(below);
    ASSERT_TRUE(dashboard || list);
    auto* table = qobject_cast<ui::TableViewController*>(below)->tableView();
    table->layoutIfNeeded();
    // The dashboard shows its next meeting in section 2, the organizing list its meeting in
    // section 1.
    table->tapRow({0, dashboard ? 2 : 1});
    auto* summary = qobject_cast<MeetingSummaryTableViewController*>(harness.top(c.tab));
    ASSERT_NE(summary, nullptr);
    ui::TableViewCell* cancelRow = visibleCell(summary->tableView(), {0, MeetingSummaryTableViewController::CancelSection});
    ASSERT_NE(cancelRow, nullptr);
    // Each screen runs both with and without animations, since the pop and the cancel overlap
    // differently.
    ui::Animations::setEnabled(c.animations);

    cancelRow->findChild<ui::Button*>(cell::cancelMeeting)->sendActions();
    ASSERT_TRUE(letTransitionsRun());
    // After transitions settle, the screen revealed is the one the summary was opened from.
    EXPECT_EQ(harness.top(c.tab), below);
    table->layoutIfNeeded();
    if (dashboard) {
        EXPECT_EQ(dashboard->nextMeeting(), nullptr);
        // The dashboard falls back to its placeholder cell once the meeting is gone.
        EXPECT_NE(qobject_cast<MeetingSectionNullStateCell*>(table->cellForRow({0, 2})), nullptr);
    } else {
        EXPECT_TRUE(list->meetings()[1].isEmpty());
        EXPECT_EQ(table->numberOfRows(1), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MeetingSummaryCancelTest,
                         ::testing::Values(CancelCase{"DashboardAnimated", 0, true},
                                           CancelCase{"Dashboard", 0, false},
                                           CancelCase{"OrganizingAnimated", organizingTab, true},
                                           CancelCase{"Organizing", organizingTab, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeetingSummaryTableViewControllerTest, TheEditButtonOpensTheComposerOnACopy)
{
    MeetingTabsHarness::store(acceptedMeeting(me, 30, 1));
    MeetingSummaryTableViewController* summary = openSummary(harness, organizingTab);
    ASSERT_NE(summary, nullptr);
    const std::shared_ptr<Meeting> shown = summary->meeting();

    // Triggering the edit button pushes the composer on the organizing tab's stack.
    summary->editBarButton()->trigger();
    auto* composer = qobject_cast<ComposeMeetingViewController*>(harness.top(organizingTab));
    ASSERT_NE(composer, nullptr);
    // The composer gets a different object with the same identifier and talking points, so edits
    // do not touch the shown meeting.
    EXPECT_NE(composer->meeting(), shown);
    EXPECT_EQ(composer->meeting()->id(), shown->id());
    EXPECT_EQ(composer->meeting()->talkingPoints(), shown->talkingPoints());
}

TEST_F(MeetingSummaryTableViewControllerTest, OnlyTheThreeNamedSeguesMayRun)
{
    // Built on its own; shouldPerformSegue answers from the identifier alone, so no harness is
    // needed.
    MeetingSummaryTableViewController summary;
    EXPECT_TRUE(summary.shouldPerformSegue(segue::editMeetingFromSummary, nullptr));
    EXPECT_TRUE(summary.shouldPerformSegue(segue::showTalkingPointSummary, nullptr));
    // The plain edit identifier is refused; only the summary's own edit segue may run.
    EXPECT_FALSE(summary.shouldPerformSegue(segue::editMeeting, nullptr));
}

}  // namespace
