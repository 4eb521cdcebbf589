/*
 * Drives the meeting tabs through a harness that stores meetings in a backend, refreshes, and
 * shows a tab, then checks the screen's table, navigation stack, logged lines and keyboard focus.
 * Helpers build stored meetings as the user `me` sees them and turn table rows into short strings
 * ("meeting X", "draft X", "null …", "spacer"), so expectations compare plain string lists. Each
 * test follows one order: store meetings, refresh, show a tab, then act. Parameterized suites
 * cover section layout, which screen a tapped meeting opens, double clicks, and keyboard behaviour
 * with animations on and off. Tests built on the fixture share its harness and console capture;
 * the layout and opening suites build their own harness.
 */
#include "Cells/MeetingDraftCell.h"
#include "Cells/MeetingSectionNullStateCell.h"
#include "Cells/MeetingTableViewCell.h"
#include "Database/MeetingDatabase.h"
#include "Helpers/TovraColor.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/PageViewController.h"
#include "Platform/UI/TabBar.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarItem.h"
#include "Platform/UI/Window.h"
#include "Storyboard/MainStoryboard.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Platform/UI/Animations.h"
#include "Support/ConsoleCapture.h"
#include "Support/DoubleClick.h"
#include "Support/LetTransitionsRun.h"
#include "Support/MeetingTabsHarness.h"
#include "Support/TypeIntoFocus.h"
#include "ViewControllers/Composer/ComposeMeetingViewController.h"
#include "ViewControllers/Composer/MeetingComposerInformationTableViewController.h"
#include "ViewControllers/MeetingSummaryTableViewController.h"
#include "ViewControllers/OrganizingTableViewController.h"
#include "ViewControllers/ResponseTableViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>

namespace {

// The harness is built for `me`, so meetings hosted by `other` that list `me` are invitations,
// while meetings hosted by `me` belong to the user.
const QString me = QStringLiteral("5550001");
const QString other = QStringLiteral("5550002");
// Tab indexes in the harness's tab bar. Index 0 is a further tab, reached only by the keyboard
// test at the end.
constexpr int upcomingTab = 1;
constexpr int organizingTab = 2;

using Stored = MeetingTabsHarness::StoredMeeting;

// Meetings in the backend as the user sees them.
Stored meetingOf(const QString& status, const QString& host, const QString& title, const QStringList& attendees,
                 const QStringList& respondedYes)
{
    // Only the fields these tests vary are set. `startDate` keeps its default unless a caller sets
    // it, as `awaiting` and `acceptedAt` do.
    Stored meeting;
    meeting.status = status;
    meeting.host = host;
    meeting.title = title;
    meeting.attendees = attendees;
    meeting.respondedYes = respondedYes;
    return meeting;
}
// Hosted by `other`, with only `other` having said yes, so `me` still owes an answer. `inDays`
// sets the start date, so cases can give each meeting a distinct day, such as 1, 2 and 3 for
// "One", "Two" and "Three".
Stored awaiting(const QString& title, int inDays = 2)
{
    Stored meeting = meetingOf("Sent", other, title, {other, me}, {other});
    meeting.startDate = QDateTime::currentDateTime().addDays(inDays);
    return meeting;
}
// Same as `awaiting` except `me` has said yes, which puts it in the upcoming tab's second section.
Stored accepted(const QString& title)
{
    return meetingOf("Sent", other, title, {other, me}, {other, me});
}
// Status "Unsent", hosted by `me` with `me` as sole attendee and no yes answers. The layout cases
// show it listed first on the organizing tab.
Stored draft(const QString& title)
{
    return meetingOf("Unsent", me, title, {me}, {});
}
// Sent by `me` to `other`. `hostAccepted` decides whether `me` is in `respondedYes`. The opening
// cases show this picks a summary screen (true) or a response screen (false).
Stored hosted(const QString& title, bool hostAccepted = true)
{
    return meetingOf("Sent", me, title, {me, other}, hostAccepted ? QStringList{me} : QStringList{});
}

// What a row shows, by the kind of its cell.
QString rowKind(ui::TableView* table, const ui::IndexPath& indexPath)
{
    // Laying out first makes `cellForRow` return cells for visible rows. A row still scrolled out
    // of view yields "(off screen)".
    table->layoutIfNeeded();
    ui::TableViewCell* cell = table->cellForRow(indexPath);
    if (!cell)
        return QStringLiteral("(off screen)");
    // A missing title prints "?", so an untitled meeting still reads differently from an
    // off-screen row.
    if (auto* meeting = qobject_cast<MeetingTableViewCell*>(cell))
        return "meeting " + meeting->meeting()->title().value_or("?");
    if (auto* draftCell = qobject_cast<MeetingDraftCell*>(cell))
        return "draft " + draftCell->title().value_or("?");
    if (auto* nullState = qobject_cast<MeetingSectionNullStateCell*>(cell))
        return "null " + nullState->nullStateText().value_or("?");
    // A spacer has no cell class of its own. It is recognised by three traits together: light grey
    // background, the controller's `spacerRowHeight`, and no selection style. Any other cell reads
    // "(other)".
    if (cell->backgroundColor() == TovraColor::lightGrey()
        && table->rectForRow(indexPath).height() == OrganizingTableViewController::spacerRowHeight
        && cell->selectionStyle() == ui::TableViewCell::SelectionStyle::None)
        return QStringLiteral("spacer");
    return QStringLiteral("(other)");
}

QStringList rowsOf(ui::TableView* table, int section)
{
    QStringList rows;
    // Collects the row kinds in row order. For example, section 1 of the hosted-only case reads
    // ["meeting Retro"].
    for (int row = 0; row < table->numberOfRows(section); ++row)
        rows.append(rowKind(table, {row, section}));
    return rows;
}

// A section's header title, or "(none)" when the section shows no header.
QString headerOf(ui::TableView* table, int section)
{
    ui::View* header = table->headerView(section);
    // A header view whose rect has zero height counts as not shown, so a section that exists but
    // hides its header reads "(none)".
    if (!header || table->rectForHeader(section).height() <= 0)
        return QStringLiteral("(none)");
    // The title is found through a child label named "headerLabel". A header without one reads
    // "(no label)", which keeps it distinct from having no header.
    auto* label = header->findChild<ui::Label*>(QStringLiteral("headerLabel"));
    return label ? label->text() : QStringLiteral("(no label)");
}

// The complete `rowKind` strings of the two null-state cells. The U+2019 apostrophe must match the
// cell's text exactly for the comparison to hold.
const QString upcomingNullState = QStringLiteral("null you\u2019ll be alerted if you receive a new meeting request");
const QString organizingNullState = QStringLiteral("null your unsent meeting invitations will be found here");

// One expected layout. `section0` and `section1` are `rowKind` lists, `headers` holds the two
// `headerOf` results, and `name` also names the screenshot.
struct SectionsCase {
    const char* name;
    int tab;
    QList<Stored> meetings;
    QStringList section0;
    QStringList section1;
    QStringList headers;
};

class OrganizingSectionsTest : public ::testing::TestWithParam<SectionsCase> {};

// Meetings are stored and refreshed before `showTab`, so the screen reads lists that are already
// loaded.
TEST_P(OrganizingSectionsTest, SectionsHeadersPlaceholderAndSpacerFollowTheLists)
{
    const SectionsCase& c = GetParam();
    MeetingTabsHarness harness(me);
    for (const Stored& meeting : c.meetings)
        MeetingTabsHarness::store(meeting);
    MeetingTabsHarness::refresh();

    OrganizingTableViewController* screen = harness.showTab(c.tab);
    ui::TableView* table = screen->tableView();
    // The assertion ends the case unless there are exactly two sections, since the lines below
    // read sections 0 and 1.
    ASSERT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(rowsOf(table, 0), c.section0);
    EXPECT_EQ(rowsOf(table, 1), c.section1);
    EXPECT_EQ((QStringList{headerOf(table, 0), headerOf(table, 1)}), c.headers);
    // The file name is taken from the case name, for example "tabs-UpcomingEmpty.png".
    harness.screenshot(QStringLiteral("tabs-%1.png").arg(c.name));
}

// The cases show three rules. An empty first section shows its null state. A spacer closes the
// first section only when the second has meetings; the drafts-only case has none. The second
// header reads "(none)" when that section is empty.
INSTANTIATE_TEST_SUITE_P(
    Lists, OrganizingSectionsTest,
    ::testing::Values(
        SectionsCase{"UpcomingEmpty", upcomingTab, {}, {upcomingNullState}, {}, {"awaiting response", "(none)"}},
        SectionsCase{"OrganizingDraftsOnly",
                     organizingTab,
                     {draft("Budget"), draft("Offsite")},
                     {"draft Budget", "draft Offsite"},
                     {},
                     {"unsent", "(none)"}},
        SectionsCase{"OrganizingHostedOnly",
                     organizingTab,
                     {hosted("Retro")},
                     {organizingNullState, "spacer"},
                     {"meeting Retro"},
                     {"unsent", "hosting"}},
        SectionsCase{"UpcomingBoth",
                     upcomingTab,
                     {awaiting("One", 1), awaiting("Two", 2), awaiting("Three", 3), accepted("Four")},
                     {"meeting One", "meeting Two", "meeting Three", "spacer"},
                     {"meeting Four"},
                     {"awaiting response", "upcoming"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each test gets a fresh harness for `me` and a capture of logged lines. `console` is checked for
// text such as "invalid tab".
class OrganizingTableViewControllerTest : public ::testing::Test {
protected:
    MeetingTabsHarness harness{me};
    ConsoleCapture console;
};

TEST_F(OrganizingTableViewControllerTest, LoadingRegistersTheUpcomingItemAndShowsTheBadge)
{
    // One unanswered invitation makes `hasUnansweredMeetings` true, which the badge check below
    // depends on.
    MeetingTabsHarness::store(awaiting("Plan"));
    MeetingTabsHarness::refresh();
    ASSERT_TRUE(MeetingDatabase::hasUnansweredMeetings());

    // The organizing tab is shown, not the upcoming one. So the test checks that showing this
    // screen alone registers the upcoming item and gives it the badge image.
    harness.showTab(organizingTab);
    ui::TabBarItem* upcomingItem = harness.tabs()->tabBar()->items()[upcomingTab];
    EXPECT_EQ(MeetingDatabase::upcomingTabBarItem(), upcomingItem);
    ASSERT_TRUE(upcomingItem->image());
    EXPECT_EQ(upcomingItem->image()->name(), "tab_upcoming_with_badge");
}

TEST_F(OrganizingTableViewControllerTest, AScreenUnderAnotherTabIndexLogsAndShowsNoSections)
{
    // A screen from the upcoming scene is placed at index 0 of a new tab bar controller, an index
    // neither meeting tab uses.
    auto* screen = MainStoryboard::shared().instantiate<OrganizingTableViewController>(scene::upcomingTableViewController);
    auto* tabs = new ui::TabBarController;
    tabs->setViewControllers({screen});
    ui::Window window;
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    tabs->setSelectedIndex(0);

    // The headers still come from the scene, but the table gets no sections. "invalid tab" is
    // logged once at loading and once at appearing.
    EXPECT_EQ(screen->headers(), (QStringList{"awaiting response", "upcoming"}));
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
    EXPECT_EQ(console.lines().count("invalid tab"), 2);  // at loading and at appearing
}

struct OpeningCase {
    const char* name;
    int tab;
    Stored meeting;
    const char* expectedScreen;
    bool opensCopy;
    bool emptyBackButton;
};

class OrganizingOpeningTest : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OrganizingOpeningTest, TappingAMeetingOpensTheScreenThatFitsIt)
{
    const OpeningCase& c = GetParam();
    MeetingTabsHarness harness(me);
    MeetingTabsHarness::store(c.meeting);
    MeetingTabsHarness::refresh();
    OrganizingTableViewController* screen = harness.showTab(c.tab);
    // A draft is always in section 0. Any other meeting is in section 0 when that list is
    // non-empty, else in section 1. For example, an accepted meeting leaves the awaiting list
    // empty, so it is looked for at section 1.
    const int section = c.meeting.status == "Unsent" || !screen->meetings()[0].isEmpty() ? 0 : 1;
    // The listed pointer is kept so the identity check below can tell whether the opened screen
    // received this object or a copy.
    const std::shared_ptr<Meeting> listed = screen->meetings()[section][0];

    screen->tableView()->tapRow({0, section});
    ui::ViewController* opened = harness.top(c.tab);
    ASSERT_NE(opened, screen);
    EXPECT_STREQ(opened->metaObject()->className(), c.expectedScreen);

    std::shared_ptr<Meeting> shown;
    // Each expected screen class exposes `meeting()`. Any other class leaves `shown` null and
    // stops the case at the assertion.
    if (auto* composer = qobject_cast<ComposeMeetingViewController*>(opened))
        shown = composer->meeting();
    else if (auto* summary = qobject_cast<MeetingSummaryTableViewController*>(opened))
        shown = summary->meeting();
    else if (auto* response = qobject_cast<ResponseTableViewController*>(opened))
        shown = response->meeting();
    ASSERT_TRUE(shown);
    // Only drafts open a copy: a different object carrying the same id. The other cases share the
    // listed object.
    EXPECT_EQ(shown == listed, !c.opensCopy);
    EXPECT_EQ(shown->id(), listed->id());

    // Only the draft case expects the list screen to get a back button item, and its title must be
    // empty.
    ui::BarButtonItem* back = screen->navigationItem()->backBarButtonItem();
    EXPECT_EQ(back != nullptr, c.emptyBackButton);
    if (back) {
        EXPECT_TRUE(back->title().isEmpty());
    }
}

// Awaiting and hosted-not-accepted open a response screen. Accepted and hosted-accepted open a
// summary. A draft opens the composer.
INSTANTIATE_TEST_SUITE_P(
    Meetings, OrganizingOpeningTest,
    ::testing::Values(
        OpeningCase{"Awaiting", upcomingTab, awaiting("Plan"), "ResponseTableViewController", false, false},
        OpeningCase{"Accepted", upcomingTab, accepted("Plan"), "MeetingSummaryTableViewController", false, false},
        OpeningCase{"Draft", organizingTab, draft("Plan"), "ComposeMeetingViewController", true, true},
        OpeningCase{"HostedAccepted", organizingTab, hosted("Plan"), "MeetingSummaryTableViewController", false,
                    false},
        OpeningCase{"HostedNotAccepted", organizingTab, hosted("Plan", false), "ResponseTableViewController", false,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrganizingTableViewControllerTest, TheSpacerAndNullStateRowsOpenNothingAndOfferNoDelete)
{
    MeetingTabsHarness::store(hosted("Retro"));
    MeetingTabsHarness::refresh();
    OrganizingTableViewController* screen = harness.showTab(organizingTab);
    ui::TableView* table = screen->tableView();
    // On the organizing tab with one hosted meeting, (0,0) is the null state, (1,0) the spacer,
    // and (0,1) "Retro". Only section 0 rows are tapped. All three are swiped, and none may end up
    // as the swiped row.
    for (const ui::IndexPath& row : {ui::IndexPath(0, 0), ui::IndexPath(1, 0), ui::IndexPath(0, 1)}) {
        if (row.section() == 0) {
            table->tapRow(row);
            EXPECT_EQ(harness.top(organizingTab), screen) << row.toString().toStdString();
        }
        table->revealDeleteButton(row);
        EXPECT_FALSE(table->swipedRow()) << row.toString().toStdString();
    }
}

TEST_F(OrganizingTableViewControllerTest, NoRowOfTheUpcomingTabCanBeDeleted)
{
    MeetingTabsHarness::store(awaiting("Plan"));
    MeetingTabsHarness::store(accepted("Lunch"));
    MeetingTabsHarness::refresh();
    ui::TableView* table = harness.showTab(upcomingTab)->tableView();
    // (0,0) is the awaiting "Plan" and (0,1) the accepted "Lunch". Neither offers a delete button.
    for (const ui::IndexPath& row : {ui::IndexPath(0, 0), ui::IndexPath(0, 1)}) {
        table->revealDeleteButton(row);
        EXPECT_FALSE(table->swipedRow()) << row.toString().toStdString();
    }
}

TEST_F(OrganizingTableViewControllerTest, SwipingADraftDeletesItEverywhere)
{
    // `store` returns the backend id, used at the end to check the object is gone from the store.
    const QString id = MeetingTabsHarness::store(draft("Budget"));
    MeetingTabsHarness::refresh();
    OrganizingTableViewController* screen = harness.showTab(organizingTab);
    ui::TableView* table = screen->tableView();
    ASSERT_EQ(rowsOf(table, 0), QStringList{"draft Budget"});

    table->revealDeleteButton({0, 0});
    ASSERT_EQ(table->swipedRow(), ui::IndexPath(0, 0));
    // Sending the delete button's actions stands for tapping it.
    table->deleteButton()->sendActions();

    // After deleting, section 0 falls back to the null state. The screen's list, the database's
    // hosting list and the stored object are all empty or gone.
    EXPECT_EQ(rowsOf(table, 0), QStringList{organizingNullState});
    EXPECT_TRUE(screen->meetings()[0].isEmpty());
    EXPECT_TRUE(MeetingDatabase::getHostingMeetings()[0].isEmpty());
    EXPECT_FALSE(FreshMeetingStore::storedObject(id));
}

TEST_F(OrganizingTableViewControllerTest, TheAddButtonOpensTheComposerOnANewlyCreatedMeeting)
{
    OrganizingTableViewController* screen = harness.showTab(organizingTab);
    ui::BarButtonItem* add = screen->navigationItem()->rightBarButtonItem();
    ASSERT_NE(add, nullptr);
    // Only the organizing tab has a right bar button. The detour to the upcoming tab and back
    // returns to organizing before `add` is triggered.
    EXPECT_EQ(harness.showTab(upcomingTab)->navigationItem()->rightBarButtonItem(), nullptr);
    harness.showTab(organizingTab);

    add->trigger();
    auto* composer = qobject_cast<ComposeMeetingViewController*>(harness.top(organizingTab));
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->meeting()->host(), me);
    // The composer opens at once on a meeting hosted by `me`, and the list screen's back button is
    // set with an empty title.
    EXPECT_TRUE(console.contains("setting back button label empty"));
    ASSERT_NE(screen->navigationItem()->backBarButtonItem(), nullptr);
    EXPECT_TRUE(screen->navigationItem()->backBarButtonItem()->title().isEmpty());
    // The new meeting's id exists only after background work finishes, so the id and stored object
    // are checked after this wait.
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    ASSERT_TRUE(composer->meeting()->id());
    EXPECT_TRUE(FreshMeetingStore::storedObject(*composer->meeting()->id()));
}

TEST_F(OrganizingTableViewControllerTest, EditingFromAMeetingRowHandsTheComposerACopy)
{
    MeetingTabsHarness::store(hosted("Retro"));
    MeetingTabsHarness::refresh();
    OrganizingTableViewController* screen = harness.showTab(organizingTab);
    ui::TableViewCell* row = screen->tableView()->cellForRow({0, 1});
    // (0,1) is the Retro meeting row, the sender the edit segue is given.
    ASSERT_NE(qobject_cast<MeetingTableViewCell*>(row), nullptr);

    screen->performSegue(segue::editMeeting, row);
    auto* composer = qobject_cast<ComposeMeetingViewController*>(harness.top(organizingTab));
    ASSERT_NE(composer, nullptr);
    // The composer gets a different object with the same id as the listed meeting.
    EXPECT_NE(composer->meeting(), screen->meetings()[1][0]);
    EXPECT_EQ(composer->meeting()->id(), screen->meetings()[1][0]->id());
}

TEST_F(OrganizingTableViewControllerTest, TheComposersUnwindsReadTheStoreAgain)
{
    // Before the store's first load there are no lists, so no sections.
    OrganizingTableViewController* screen = harness.showTab(organizingTab);
    // The screen was shown before any refresh, so it has no lists and its table no sections.
    EXPECT_TRUE(screen->meetings().isEmpty());
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
    MeetingTabsHarness::store(draft("Budget"));
    MeetingTabsHarness::refresh();

    // `newMeetingComposed` and `saveMeeting` are the two unwinds, each called with a null
    // argument.
    const std::vector<std::function<void()>> unwinds{[screen] { screen->newMeetingComposed(nullptr); },
                                                      [screen] { screen->saveMeeting(nullptr); }};
    for (const auto& unwind : unwinds) {
        // The lists are cleared before each unwind, so the draft row can only come back if the
        // unwind reads the store.
        screen->setMeetings({});
        unwind();
        EXPECT_EQ(rowsOf(screen->tableView(), 0), QStringList{"draft Budget"});
    }
}

TEST_F(OrganizingTableViewControllerTest, ResponseSentShowsTheListsAsTheyStandWithoutReadingTheStore)
{
    MeetingTabsHarness::store(awaiting("Plan"));
    MeetingTabsHarness::refresh();
    OrganizingTableViewController* screen = harness.showTab(upcomingTab);
    // Only the screen's copy of section 0 is emptied. The database still holds the invitation, as
    // the last check shows.
    screen->modifyMeetings([](MeetingDatabase::MeetingLists& lists) { lists[0].clear(); });
    console.clear();

    // `responseSent` logs "response sent" and the lists as they stand ("[[], []]"), then shows the
    // null state without reloading from the store.
    screen->responseSent(nullptr);
    EXPECT_EQ(console.lines(), (QStringList{"response sent", "[[], []]"}));
    EXPECT_EQ(rowsOf(screen->tableView(), 0), QStringList{upcomingNullState});
    EXPECT_EQ(MeetingDatabase::getAttendingMeetings()[0].size(), 1);
}

TEST_F(OrganizingTableViewControllerTest, IndexOfMeetingMatchesByIdentifier)
{
    OrganizingTableViewController* screen = harness.showTab(upcomingTab);
    auto first = std::make_shared<Meeting>();
    auto second = std::make_shared<Meeting>();
    second->setId(QStringLiteral("b"));
    auto third = std::make_shared<Meeting>();
    // `first` and `third` have no id and `second` has "b". Section 0 is [second] and section 1 is
    // [third, first].
    screen->setMeetings({{second}, {third, first}});

    Meeting probe;
    // A probe without an id matches the first id-less meeting in order: `third` at (1,0), not
    // `first` at (1,1). With "b" it finds (0,0); with "c" nothing matches and the result is empty.
    EXPECT_EQ(screen->indexOfMeeting(probe), MeetingDatabase::MeetingIndex(1, 0));
    probe.setId(QStringLiteral("b"));
    EXPECT_EQ(screen->indexOfMeeting(probe), MeetingDatabase::MeetingIndex(0, 0));
    probe.setId(QStringLiteral("c"));
    EXPECT_FALSE(screen->indexOfMeeting(probe));
}

}  // namespace

namespace {

// `target` picks the widget to click after layout, and `opened` names the class expected on top of
// the stack.
struct DoubleClickCase {
    const char* name;
    // The place clicked twice on the organizing tab.
    std::function<QWidget*(OrganizingTableViewController&, ui::NavigationController&)> target;
    const char* opened;
};

class OrganizingDoubleClickTest : public OrganizingTableViewControllerTest,
                                  public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(OrganizingDoubleClickTest, ADoubleClickOpensOneScreenThatOneBackLeaves)
{
    MeetingTabsHarness::store(draft("Budget"));
    MeetingTabsHarness::store(hosted("Retro"));
    MeetingTabsHarness::refresh();
    OrganizingTableViewController* screen = harness.showTab(organizingTab);
    ui::NavigationController* navigation = harness.navigation(organizingTab);
    screen->tableView()->layoutIfNeeded();
    // The target is taken after `layoutIfNeeded`, so row cells exist to be returned.
    QWidget* target = GetParam().target(*screen, *navigation);
    ASSERT_NE(target, nullptr);
    // With animations on, the push takes time; the test checks the double click still leaves
    // exactly two screens.
    ui::Animations::setEnabled(true);

    doubleClick(target);
    ASSERT_TRUE(letTransitionsRun());
    ASSERT_EQ(navigation->viewControllers().size(), 2);
    EXPECT_STREQ(navigation->topViewController()->metaObject()->className(), GetParam().opened);

    // A double click on back must pop to the list screen and stop there, leaving it as the sole
    // controller.
    doubleClick(navigation->navigationBar()->backButton());
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(navigation->viewControllers(), QList<ui::ViewController*>{screen});
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OrganizingDoubleClickTest,
    ::testing::Values(
        DoubleClickCase{"AddButton",
                        [](OrganizingTableViewController&, ui::NavigationController& navigation) -> QWidget* {
                            // The navigation bar's right button is the add button.
                            return navigation.navigationBar()->rightButton();
                        },
                        "ComposeMeetingViewController"},
        DoubleClickCase{"DraftRow",
                        [](OrganizingTableViewController& screen, ui::NavigationController&) -> QWidget* {
                            // (0,0) is the "Budget" draft and (0,1) the "Retro" hosted meeting.
                            return screen.tableView()->cellForRow({0, 0});
                        },
                        "ComposeMeetingViewController"},
        DoubleClickCase{"MeetingRow",
                        [](OrganizingTableViewController& screen, ui::NavigationController&) -> QWidget* {
                            return screen.tableView()->cellForRow({0, 1});
                        },
                        "MeetingSummaryTableViewController"}),
    [](const auto& info) { return std::string(info.param.name); });

// A key as the keyboard sends it: to what has the focus, else to the window.
void pressAtFocus(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // When nothing has focus, `focusWidget` is null, so the key goes to the window instead.
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : window, key, modifiers);
}

// The bool parameter is whether animations are enabled while the test acts.
class OrganizingAnimationsTest : public OrganizingTableViewControllerTest, public ::testing::WithParamInterface<bool> {
protected:
    // The organizing tab listing one hosted meeting, "Retro", with the animations of the parameter.
    OrganizingTableViewController* showRetro()
    {
        // Animations are enabled only after the tab is shown and laid out, so the setup itself
        // follows the same path in both variants.
        MeetingTabsHarness::store(hosted("Retro"));
        MeetingTabsHarness::refresh();
        OrganizingTableViewController* screen = harness.showTab(organizingTab);
        screen->tableView()->layoutIfNeeded();
        ui::Animations::setEnabled(GetParam());
        return screen;
    }
};

TEST_P(OrganizingAnimationsTest, TheTabOnDisplayShowsWhatARefreshFoundWhereThePersonWas)
{
    // Twelve accepted meetings titled "Meeting 01" to "Meeting 12" make section 1 long enough to
    // scroll.
    for (int i = 1; i <= 12; ++i)
        MeetingTabsHarness::store(accepted(QStringLiteral("Meeting %1").arg(i, 2, 10, QLatin1Char('0'))));
    MeetingTabsHarness::refresh();
    OrganizingTableViewController* screen = harness.showTab(upcomingTab);
    ui::TableView* table = screen->tableView();
    // Scrolls by 200, focuses row 4 of section 1 and records its text before the refresh.
    table->setContentOffset(200);
    table->layoutIfNeeded();
    const ui::IndexPath focusedRow(4, 1);
    ASSERT_NE(table->cellForRow(focusedRow), nullptr);
    table->cellForRow(focusedRow)->setFocus(Qt::TabFocusReason);
    const QString focusedTitle = rowKind(table, focusedRow);
    ui::Animations::setEnabled(GetParam());

    // An invitation arrives and the application comes back to the foreground.
    MeetingTabsHarness::store(awaiting("New", 1));
    MeetingTabsHarness::refresh();
    // Polls for up to 5 s until section 0 holds one meeting. `value(0)` returns an empty list
    // while no lists exist.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->meetings().value(0).size() == 1; }, 5000));
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(screen->meetings()[0][0]->title(), "New");
    EXPECT_EQ(qobject_cast<ui::TabBarItem*>(MeetingDatabase::upcomingTabBarItem())->image()->name(),
              "tab_upcoming_with_badge");
    // Section 0 goes from null state plus spacer to "New" plus spacer: two rows either way. So
    // offset 200, row (4,1) and its focus must all stay as they were.
    EXPECT_EQ(table->contentOffset(), 200);
    EXPECT_EQ(rowKind(table, focusedRow), focusedTitle);
    EXPECT_EQ(QApplication::focusWidget(), table->cellForRow(focusedRow));

    // A refresh that finds the same leaves the table as it is.
    ui::TableViewCell* shown = table->cellForRow(focusedRow);
    // A refresh that finds the same meetings must keep the very same cell object at the focused
    // row.
    MeetingTabsHarness::refresh();
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(table->cellForRow(focusedRow), shown);

    // The tab not on display reads the lists when it is shown.
    OrganizingTableViewController* organizing = harness.showTab(organizingTab);
    MeetingTabsHarness::store(draft("Later"));
    MeetingTabsHarness::refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return organizing->meetings().value(0).size() == 1; }, 5000));
    EXPECT_EQ(rowKind(organizing->tableView(), {0, 0}), "draft Later");
}

TEST_P(OrganizingAnimationsTest, AScreenThatAppearsLeavesTheFocusToTab)
{
    OrganizingTableViewController* screen = showRetro();
    ui::NavigationController* navigation = harness.navigation(organizingTab);

    // A control pressed by the keyboard; what shows next has no focus until Tab gives it, but for a text input
    // that its screen focuses.
    const auto press = [&](QWidget* control, Qt::Key key, qsizetype screens, bool focusesNothing = true) {
        ASSERT_NE(control, nullptr);
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, key);
        ASSERT_TRUE(letTransitionsRun());
        ASSERT_EQ(navigation->viewControllers().size(), screens);
        if (focusesNothing)
            EXPECT_EQ(QApplication::focusWidget(), nullptr);
    };
    // Return on the hosted meeting opens its summary with nothing focused, so the next Return opens no composer.
    press(screen->tableView()->cellForRow({0, 1}), Qt::Key_Return, 2);
    EXPECT_NE(qobject_cast<MeetingSummaryTableViewController*>(navigation->topViewController()), nullptr);
    // Back by the keyboard; the bar's button that stood for "Back" or "Edit" keeps nothing.
    press(navigation->navigationBar()->backButton(), Qt::Key_Space, 1);
    // "+" opens a composer whose title takes the typing; "save", the same button of the bar, has not got the focus.
    press(navigation->navigationBar()->rightButton(), Qt::Key_Space, 2, false);
    auto* composer = qobject_cast<ComposeMeetingViewController*>(navigation->topViewController());
    ASSERT_NE(composer, nullptr);
    auto* information = qobject_cast<MeetingComposerInformationTableViewController*>(
        composer->pageViewController()->viewControllers().value(0));
    ASSERT_NE(information, nullptr);
    EXPECT_TRUE(information->titleField()->isFirstResponder());
    // Return typed in the focused title leaves the composer on top, two screens deep, and clears
    // the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(navigation->viewControllers().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    // The first Tab goes into the screen: the composer's title, not the bar's back button.
    QTest::keyClick(navigation->view()->window(), Qt::Key_Tab);
    EXPECT_TRUE(information->titleField()->isFirstResponder());
}

TEST_P(OrganizingAnimationsTest, ARefreshKeepsTheFocusOnTheSameMeetingWhenAnotherSortsAbove)
{
    // Meetings start three days ahead, with "Meeting i" i hours later, so section 1 sorts "Meeting
    // 1" to "Meeting 6".
    const QDateTime start = QDateTime::currentDateTime().addDays(3);
    const auto acceptedAt = [&](const QString& title, int hours) {
        Stored meeting = accepted(title);
        meeting.startDate = start.addSecs(hours * 3600);
        return meeting;
    };
    for (int i = 1; i <= 6; ++i)
        MeetingTabsHarness::store(acceptedAt(QStringLiteral("Meeting %1").arg(i), i));
    MeetingTabsHarness::refresh();
    OrganizingTableViewController* screen = harness.showTab(upcomingTab);
    ui::TableView* table = screen->tableView();
    table->layoutIfNeeded();
    // Row 3 of section 1 is "Meeting 4", as the assertion below confirms.
    table->cellForRow({3, 1})->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(rowKind(table, {3, 1}), "meeting Meeting 4");
    ui::Animations::setEnabled(GetParam());

    // "Earlier" starts at hour 0 and sorts first, moving "Meeting 4" from (3,1) to (4,1). The
    // focus must follow it.
    MeetingTabsHarness::store(acceptedAt("Earlier", 0));
    MeetingTabsHarness::refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->meetings().value(1).size() == 7; }, 5000));
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(rowKind(table, {4, 1}), "meeting Meeting 4");
    EXPECT_EQ(QApplication::focusWidget(), table->cellForRow({4, 1}));
}

TEST_P(OrganizingAnimationsTest, TheTitleTypedAsTheComposerComesInIsKept)
{
    // Nothing is stored, so the organizing tab shows only its null state.
    OrganizingTableViewController* screen = harness.showTab(organizingTab);
    ui::NavigationController* navigation = harness.navigation(organizingTab);
    screen->tableView()->layoutIfNeeded();
    ui::Animations::setEnabled(GetParam());
    ui::Button* add = navigation->navigationBar()->rightButton();
    add->setFocus(Qt::TabFocusReason);
    // "Budget" is typed right after the key press, before the transitions are let run, so the
    // typing happens while the composer comes in.
    QTest::keyClick(add, Qt::Key_Space);
    typeIntoFocus(add->window(), "Budget");
    ASSERT_TRUE(letTransitionsRun());
    auto* composer = qobject_cast<ComposeMeetingViewController*>(navigation->topViewController());
    ASSERT_NE(composer, nullptr);
    auto* information = qobject_cast<MeetingComposerInformationTableViewController*>(
        composer->pageViewController()->viewControllers().value(0));
    ASSERT_NE(information, nullptr);
    // Waits for up to 2 s for the title to read "Budget", printing the actual text on failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return information->titleField()->text() == "Budget"; }, 2000))
        << information->titleField()->text().toStdString();
}

TEST_P(OrganizingAnimationsTest, EscapeAndAltLeftGoBackFromAPushedScreenAndNotFurther)
{
    OrganizingTableViewController* screen = showRetro();
    ui::NavigationController* navigation = harness.navigation(organizingTab);
    QWidget* window = navigation->view()->window();
    // Each round opens Retro's summary with Return, goes back with the key, then presses it again
    // at the root. The second press must change nothing and stay on the organizing tab.
    for (const auto& back : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers()},
                             std::pair{Qt::Key_Left, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        screen->tableView()->cellForRow({0, 1})->setFocus(Qt::TabFocusReason);
        pressAtFocus(window, Qt::Key_Return);
        ASSERT_TRUE(letTransitionsRun());
        ASSERT_EQ(navigation->viewControllers().size(), 2);
        pressAtFocus(window, back.first, back.second);
        ASSERT_TRUE(letTransitionsRun());
        EXPECT_EQ(navigation->viewControllers().size(), 1);
        pressAtFocus(window, back.first, back.second);
        ASSERT_TRUE(letTransitionsRun());
        EXPECT_EQ(navigation->viewControllers().size(), 1) << "nothing further back";
        EXPECT_EQ(harness.tabs()->selectedIndex(), organizingTab);
    }
}

TEST_F(OrganizingTableViewControllerTest, TheKeyboardSwitchesTabsFromAnywhereInThem)
{
    OrganizingTableViewController* screen = harness.showTab(upcomingTab);
    screen->tableView()->layoutIfNeeded();
    ui::TabBar* bar = harness.tabs()->tabBar();
    QWidget* window = bar->window();
    // The tab count is used to wrap the expected index.
    const int tabs = int(harness.tabs()->viewControllers().size());
    const auto keyAtFocus = [window](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        pressAtFocus(window, key, modifiers);
    };
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int step;
    } switches[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1},
        {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, 1},
        {"Ctrl+Shift+Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {"Ctrl+Shift+Tab as Backtab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, -1},
    };
    for (const auto& s : switches) {
        const int before = harness.tabs()->selectedIndex();
        keyAtFocus(s.key, s.modifiers);
        ASSERT_TRUE(letTransitionsRun());
        // Adding `tabs` keeps the sum non-negative for a step of -1. With three tabs, from index 2
        // a step of +1 gives (2+1+3)%3 = 0, and from 0 a step of -1 gives (0-1+3)%3 = 2.
        EXPECT_EQ(harness.tabs()->selectedIndex(), (before + s.step + tabs) % tabs) << s.name;
    }

    // The bar is reached by Tab, on the selected item; the arrows move, Space and Return choose.
    harness.showTab(upcomingTab);
    bar->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(bar->focusedIndex(), upcomingTab);
    keyAtFocus(Qt::Key_Right);
    EXPECT_EQ(harness.tabs()->selectedIndex(), upcomingTab) << "moving chooses nothing";
    keyAtFocus(Qt::Key_Space);
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(harness.tabs()->selectedIndex(), organizingTab);
    EXPECT_TRUE(bar->hasFocus());
    keyAtFocus(Qt::Key_Left);
    keyAtFocus(Qt::Key_Left);
    keyAtFocus(Qt::Key_Return);
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(harness.tabs()->selectedIndex(), 0);
}

// Names the variants "Animated" and "AtOnce" after the bool parameter.
INSTANTIATE_TEST_SUITE_P(Animations, OrganizingAnimationsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Animated" : "AtOnce"; });

}  // namespace
