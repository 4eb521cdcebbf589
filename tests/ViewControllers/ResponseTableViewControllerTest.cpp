/*
 * Tests the screen for answering a meeting invitation, reached from the upcoming tab of a
 * meeting-tabs harness. Each fixture test stores an invitation from the host to the user,
 * refreshes the store and opens it by tapping the first row of the upcoming tab. Parameterised
 * cases tap talking-point and decline rows and check that ticked points and the decline row
 * exclude each other. A focus case drives Space and Tab with and without animations. Submit cases
 * press the submit button, then check the shared meeting object, the tab's sections, the console
 * and the stored record. `submit` relies on `tab` being set by an earlier `open`.
 */
#include "Cells/MeetingComposerSummaryTitleCell.h"
#include "Cells/ResponseTalkingPointCell.h"
#include "Database/MeetingDatabase.h"
#include "Platform/Backend/Object.h"
#include "Platform/UI/Animations.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Window.h"
#include "Storyboard/MainStoryboard.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/ConsoleCapture.h"
#include "Support/LetTransitionsRun.h"
#include "Support/MeetingTabsHarness.h"
#include "ViewControllers/OrganizingTableViewController.h"
#include "ViewControllers/ResponseTableViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <vector>

namespace {

// The user's id and the host's id; `invitation` lists both as attendees, with only the host
// already answering yes.
const QString me = QStringLiteral("5550001");
const QString host = QStringLiteral("5550002");
// Index of the upcoming tab, passed both to `showTab` and to `top`.
constexpr int upcomingTab = 1;
using Section = ResponseTableViewController::Section;

// An invitation of the host to the user, not answered yet.
MeetingTabsHarness::StoredMeeting invitation(int points, std::optional<qint64> duration = 30)
{
    // The default duration is 30; only the title-row test varies it, and it builds its meeting
    // directly.
    MeetingTabsHarness::StoredMeeting meeting;
    meeting.host = host;
    meeting.title = QStringLiteral("Planning");
    meeting.duration = duration;
    meeting.attendees = {host, me};
    meeting.respondedYes = {host};
    // Counting from 1 gives the labels "point 1" to "point N", which the tick test matches with `i
    // + 1`. With `points` 0 the meeting has no talking points, so decline is the only possible
    // answer.
    for (int i = 1; i <= points; ++i)
        meeting.talkingPoints.append(TalkingPoint(QStringLiteral("point %1").arg(i), {host}).encode());
    return meeting;
}

// Reads one key of the stored record. It returns "(gone)" when the object is not in the store and
// "(none)" when the value gives no string list, so a failed lookup shows up as an unequal list in
// an assertion.
QStringList storedList(const QString& id, const QString& key)
{
    const std::optional<backend::Object> object = FreshMeetingStore::storedObject(id);
    return object ? object->value(key)->toStringList().value_or(QStringList{"(none)"}) : QStringList{"(gone)"};
}

class ResponseTableViewControllerTest : public ::testing::Test {
protected:
    // Stores the invitation and opens it from the upcoming tab.
    ResponseTableViewController* open(const MeetingTabsHarness::StoredMeeting& meeting)
    {
        // The id is kept so that `storedList` can read the record back after a submit.
        id = MeetingTabsHarness::store(meeting);
        MeetingTabsHarness::refresh();
        tab = harness.showTab(upcomingTab);
        // Row 0 of section 0 is this invitation, since it is the only unanswered meeting in the
        // store.
        tab->tableView()->tapRow({0, 0});
        // The tap pushes the response screen, so it should now be the top of the upcoming tab's
        // stack.
        auto* response = qobject_cast<ResponseTableViewController*>(harness.top(upcomingTab));
        EXPECT_NE(response, nullptr);
        if (response) {
            // Compares shared pointers, so the response screen edits the very object the tab
            // lists, and the tab sees the changes.
            EXPECT_EQ(response->meeting(), tab->meetings()[0][0]);
        }
        return response;
    }

    void submit(ResponseTableViewController* response)
    {
        ui::TableView* table = response->tableView();
        // Scrolls to the submit section and lays out first, so the row has a cell whose button can
        // be found.
        table->scrollToRow({0, Section::SubmitSection});
        table->layoutIfNeeded();
        ui::TableViewCell* row = table->cellForRow({0, Section::SubmitSection});
        // ASSERT in a void helper returns only from the helper; the calling test goes on to its
        // later checks.
        ASSERT_NE(row, nullptr);
        auto* button = row->findChild<ui::Button*>(cell::responseSubmit);
        ASSERT_NE(button, nullptr);
        button->sendActions();
        // A successful submit pops the response screen, leaving the tab on top.
        EXPECT_EQ(harness.top(upcomingTab), tab);
    }

    // The harness is built with `me` as the signed-in user, which is whose answer gets recorded.
    MeetingTabsHarness harness{me};
    ConsoleCapture console;
    OrganizingTableViewController* tab = nullptr;
    QString id;
};

// One tick scenario: `name` names the test and the screenshot, `taps` are applied in order, and
// `points` and `decline` are the expected tick states.
struct TickCase {
    const char* name;
    std::vector<ui::IndexPath> taps;
    QList<bool> points;
    bool decline;
};

class ResponseTickTest : public ResponseTableViewControllerTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(ResponseTickTest, TickingPointsAndTheDeclineRowKeepExactlyOneKindTicked)
{
    ResponseTableViewController* response = open(invitation(3));
    ASSERT_NE(response, nullptr);
    ui::TableView* table = response->tableView();
    for (const ui::IndexPath& tap : GetParam().taps)
        table->tapRow(tap);
    table->layoutIfNeeded();

    // With three points, `selectedPoints` holds one flag per point in row order.
    EXPECT_EQ(response->selectedPoints(), GetParam().points);
    EXPECT_EQ(response->isDeclineSelected(), GetParam().decline);
    for (int i = 0; i < 3; ++i) {
        auto* row = qobject_cast<ResponseTalkingPointCell*>(table->cellForRow({i, Section::TalkingPointsSection}));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->talkingPointLabel()->text(), QStringLiteral("point %1").arg(i + 1));
        EXPECT_EQ(row->isRelevant(), GetParam().points[i]);
    }
    auto* decline = qobject_cast<ResponseTalkingPointCell*>(table->cellForRow({0, Section::DeclineSection}));
    ASSERT_NE(decline, nullptr);
    EXPECT_EQ(decline->talkingPointLabel()->text(), "none (decline meeting)");
    EXPECT_EQ(decline->isRelevant(), GetParam().decline);
    // The checkmark is hidden exactly when decline is not selected.
    EXPECT_EQ(decline->checkmarkView()->isHidden(), !GetParam().decline);
    harness.screenshot(QStringLiteral("response-%1.png").arg(GetParam().name));
}

const ui::IndexPath point1(0, Section::TalkingPointsSection);
const ui::IndexPath point2(1, Section::TalkingPointsSection);
const ui::IndexPath point3(2, Section::TalkingPointsSection);
const ui::IndexPath declineRow(0, Section::DeclineSection);

// Untouched: nothing ticked means decline counts as ticked. PointTwoTwice: the second tap unticks,
// so the screen falls back to decline. PointsThenDecline: tapping decline clears the ticked
// points. OtherRows: taps on the title, date, points-title and submit rows change nothing, so only
// point 3 stays ticked.
INSTANTIATE_TEST_SUITE_P(
    Taps, ResponseTickTest,
    ::testing::Values(TickCase{"Untouched", {}, {false, false, false}, true},
                      TickCase{"PointTwo", {point2}, {false, true, false}, false},
                      TickCase{"PointTwoTwice", {point2, point2}, {false, false, false}, true},
                      TickCase{"PointsOneAndThree", {point1, point3}, {true, false, true}, false},
                      TickCase{"PointsThenDecline", {point1, point2, declineRow}, {false, false, false}, true},
                      TickCase{"OtherRows",
                               {point3, {0, Section::TitleSection}, {0, Section::DateSection},
                                {0, Section::TalkingPointsTitleSection}, {0, Section::SubmitSection}},
                               {false, false, true},
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter switches animations on or off, so focus handling is checked for both kinds of
// reload.
class ResponseFocusTest : public ResponseTableViewControllerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ResponseFocusTest, SpaceTicksPointsAndTheFocusStaysOnTheirRows)
{
    ResponseTableViewController* response = open(invitation(3));
    ASSERT_NE(response, nullptr);
    ui::TableView* table = response->tableView();
    table->layoutIfNeeded();
    // Animations are switched only after the first layout, so the initial display is not what is
    // being tested.
    ui::Animations::setEnabled(GetParam());

    // Tab to the first point, Space; Tab to the next, Space: each reload gives the focus back to the row.
    table->cellForRow(point1)->setFocus(Qt::TabFocusReason);
    // Space on the focused point row ticks it. After the table reloads, focus must come back to
    // that same row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(QApplication::focusWidget(), table->cellForRow(point1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), table->cellForRow(point2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(QApplication::focusWidget(), table->cellForRow(point2));
    // Two more Spaces untick and then re-tick point 2 with focus still on it, so the end state is
    // points 1 and 2 ticked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(letTransitionsRun());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(letTransitionsRun());

    // Space only ticks; it neither submits nor leaves the screen.
    EXPECT_EQ(harness.top(upcomingTab), response);
    EXPECT_EQ(response->selectedPoints(), (QList<bool>{true, true, false}));
}

INSTANTIATE_TEST_SUITE_P(Animations, ResponseFocusTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Animated" : "AtOnce"; });

// With no talking points, submitting declines without any tap.
TEST_F(ResponseTableViewControllerTest, SubmittingAtOnceDeclinesAndTakesTheRowOffTheTab)
{
    ResponseTableViewController* response = open(invitation(0));
    ASSERT_NE(response, nullptr);
    const std::shared_ptr<Meeting> meeting = response->meeting();
    EXPECT_EQ(response->tableView()->numberOfRows(Section::TalkingPointsSection), 0);

    submit(response);
    // The decline adds the user to respondedNo and leaves the host's yes untouched. The invitation
    // leaves section 0, "response sent" is logged exactly once, and the store records the decline.
    EXPECT_EQ(meeting->respondedNo(), QStringList{me});
    EXPECT_EQ(meeting->respondedYes(), QStringList{host});
    EXPECT_TRUE(tab->meetings()[0].isEmpty());
    EXPECT_EQ(console.lines().count("response sent"), 1);
    EXPECT_EQ(storedList(id, "respondedNo"), QStringList{me});
}

// Ticking points 1 and 3 then submitting adds the user to respondedYes after the host. The user is
// appended to the relevant users of the ticked points only.
TEST_F(ResponseTableViewControllerTest, AcceptingMarksTheTickedPointsAndTheStoreMovesTheMeeting)
{
    ResponseTableViewController* response = open(invitation(3));
    ASSERT_NE(response, nullptr);
    const std::shared_ptr<Meeting> meeting = response->meeting();
    response->tableView()->tapRow(point1);
    response->tableView()->tapRow(point3);

    submit(response);
    EXPECT_EQ(meeting->respondedYes(), (QStringList{host, me}));
    EXPECT_TRUE(meeting->respondedNo().isEmpty());
    EXPECT_EQ(meeting->talkingPoints()[0]->relevantUsers(), (QStringList{host, me}));
    EXPECT_EQ(meeting->talkingPoints()[1]->relevantUsers(), QStringList{host});
    EXPECT_EQ(meeting->talkingPoints()[2]->relevantUsers(), (QStringList{host, me}));
    // Shown again, the tab reads the store, which now lists the meeting as accepted.
    ASSERT_EQ(tab->meetings()[1].size(), 1);
    EXPECT_EQ(tab->meetings()[1][0], meeting);
    EXPECT_EQ(storedList(id, "respondedYes"), (QStringList{host, me}));
    const QStringList points = storedList(id, "talkingPoints");
    ASSERT_EQ(points.size(), 3);
    // The stored talking points are encoded strings; decoding the third shows the user was stored
    // as relevant to it.
    EXPECT_EQ(TalkingPoint::decode(points[2])->relevantUsers(), (QStringList{host, me}));
}

TEST_F(ResponseTableViewControllerTest, DecliningAMeetingTheTabNoLongerListsStillSendsTheDecline)
{
    ResponseTableViewController* response = open(invitation(1));
    ASSERT_NE(response, nullptr);
    // Two empty sections, so the tab no longer lists the meeting being declined when submit runs.
    tab->setMeetings({{}, {}});

    submit(response);
    EXPECT_EQ(storedList(id, "respondedNo"), QStringList{me});
    EXPECT_TRUE(tab->meetings()[0].isEmpty());
}

TEST_F(ResponseTableViewControllerTest, TheTitleRowShowsTheDurationOnlyWhenThereIsOne)
{
    // Pairs of a duration and the expected time text. An unset duration shows no time, zero is
    // still shown as "0 min", and 90 stays "90 min".
    const std::vector<std::pair<std::optional<qint64>, std::optional<QString>>> cases{
        {std::nullopt, std::nullopt}, {0, QStringLiteral("0 min")}, {90, QStringLiteral("90 min")}};
    for (const auto& [duration, time] : cases) {
        // Each case builds a fresh screen from the storyboard in its own window, so no state
        // carries between cases.
        auto* screen = MainStoryboard::shared().instantiate<ResponseTableViewController>(scene::responseTableViewController);
        ASSERT_NE(screen, nullptr);
        auto meeting = std::make_shared<Meeting>();
        meeting->setDuration(duration);
        screen->setMeeting(meeting);
        ui::Window window;
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        window.layoutIfNeeded();
        auto* title = qobject_cast<MeetingComposerSummaryTitleCell*>(
            screen->tableView()->cellForRow({0, Section::TitleSection}));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->time(), time);
    }
}

}  // namespace
