/*
 * Tests the dashboard screen inside a tab harness. The screen is a table of three sections:
 * statistics, a "next meeting" heading, and either a placeholder or the next accepted meeting. The
 * tests also cover how the screen hands the upcoming tab item to the store, its add button and how
 * it prepares segues. Each test gets a fresh MeetingTabsHarness built for the local user and finds
 * the dashboard as the root of tab 0's navigation stack. Stored meetings reach the screen through
 * MeetingTabsHarness::refresh, and comeBackToTheDashboard gives the screen a fresh appearance so
 * it reads the store again.
 */
#include "ViewControllers/DashboardTableViewController.h"

#include "Cells/DashboardStatisticsTableViewCell.h"
#include "Cells/MeetingComposerSummaryTitleCell.h"
#include "Cells/MeetingSectionNullStateCell.h"
#include "Cells/MeetingTableViewCell.h"
#include "Database/MeetingDatabase.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/StoryboardSegue.h"
#include "Platform/UI/TabBar.h"
#include "Platform/UI/TabBarItem.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/ConsoleCapture.h"
#include "Support/MeetingTabsHarness.h"
#include "Support/TemporaryBackend.h"
#include "ViewControllers/Composer/ComposeMeetingViewController.h"
#include "ViewControllers/MeetingSummaryTableViewController.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

namespace {

// The local user the harness is built for, and the host of every meeting storeMeeting makes; both
// are only identifiers matched against stored records.
const QString me = QStringLiteral("5550100");
const QString host = QStringLiteral("5550101");

class DashboardTableViewControllerTest : public ::testing::Test {
protected:
    // Takes the first controller of tab 0's navigation stack; value(0) gives null on an empty
    // stack and qobject_cast gives null for another type, so tests assert non-null before use.
    DashboardTableViewController* dashboard() const
    {
        return qobject_cast<DashboardTableViewController*>(harness.navigation(0)->viewControllers().value(0));
    }
    // Lays the table out first so that cellForRow answers with the cell for the current data in
    // row 0 of the given section.
    ui::TableViewCell* row(int section) const
    {
        dashboard()->tableView()->layoutIfNeeded();
        return dashboard()->tableView()->cellForRow(ui::IndexPath::forRow(0, section));
    }
    // Another tab and back, as a person moves between them.
    void comeBackToTheDashboard()
    {
        // Showing tab 1 and then selecting tab 0 makes the dashboard disappear and appear again;
        // top(0) then returns the controller on top of tab 0.
        harness.showTab(1);
        harness.tabs()->setSelectedIndex(0);
        harness.top(0);
    }
    // Both host and me are invited; passing {me} as respondedYes makes the meeting accepted by the
    // local user, while an empty list leaves it unanswered. Returns the identifier that store
    // gives the record.
    static QString storeMeeting(const QString& title, const QDateTime& start, const QStringList& respondedYes)
    {
        MeetingTabsHarness::StoredMeeting meeting;
        meeting.host = host;
        meeting.title = title;
        meeting.startDate = start;
        meeting.attendees = {host, me};
        meeting.respondedYes = respondedYes;
        return MeetingTabsHarness::store(meeting);
    }

    // Every test of this fixture gets its own harness for me, so no stored state is shared through
    // the fixture.
    MeetingTabsHarness harness{me};
};

TEST_F(DashboardTableViewControllerTest, WithoutAnAcceptedMeetingShowsTheStatisticsAndThePlaceholder)
{
    ASSERT_NE(dashboard(), nullptr);
    harness.top(0);
    ui::TableView* table = dashboard()->tableView();
    // Rows size themselves; the estimate only guides the table before real heights are known.
    EXPECT_EQ(table->rowHeight(), ui::TableView::automaticDimension);
    EXPECT_EQ(table->estimatedRowHeight(), 386);
    EXPECT_EQ(dashboard()->nextMeeting(), nullptr);
    ASSERT_EQ(table->numberOfSections(), 3);
    for (int section = 0; section < 3; ++section)
        EXPECT_EQ(table->numberOfRows(section), 1);
    // Asked directly, a section number past the three still gets one row, so the count does not
    // depend on the section argument being in range.
    EXPECT_EQ(dashboard()->numberOfRows(7), 1);

    auto* statistics = qobject_cast<DashboardStatisticsTableViewCell*>(row(0));
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->selectionStyle(), ui::TableViewCell::SelectionStyle::None);
    EXPECT_EQ(statistics->currentPeriodLabel()->text(), "past week");
    EXPECT_EQ(statistics->timeInCurrentPeriodLabel()->text(), "5");
    ASSERT_NE(statistics->previousTimeArcView(), nullptr);
    EXPECT_EQ(statistics->previousTimeArcView()->frame(), QRectF(287, 20, 68, 68));

    auto* heading = qobject_cast<MeetingComposerSummaryTitleCell*>(row(1));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->selectionStyle(), ui::TableViewCell::SelectionStyle::None);
    EXPECT_EQ(heading->titleLabel()->text(), "next meeting");
    // With no next meeting, both the heading's time value and its label are empty rather than
    // holding a placeholder text.
    EXPECT_EQ(heading->time(), QString());
    EXPECT_EQ(heading->timeLabel()->text(), QString());

    EXPECT_NE(qobject_cast<MeetingSectionNullStateCell*>(row(2)), nullptr);
    EXPECT_EQ(row(2)->reuseIdentifier(), cell::meetingSectionNullState);

    // Beyond the three sections a plain cell, never none.
    std::unique_ptr<ui::TableViewCell> extra(dashboard()->cellForRow(ui::IndexPath::forRow(0, 3)));
    ASSERT_NE(extra, nullptr);
    // The test takes ownership of the returned cell; comparing metaObject pointers checks it is
    // exactly the base cell class and not one of the subclasses above.
    EXPECT_EQ(extra->metaObject(), &ui::TableViewCell::staticMetaObject);
}

TEST(DashboardFirstAppearanceTest, ConfiguresTheStatisticsRowOnce)
{
    // The capture starts before the harness, so every line printed while the dashboard loads and
    // first appears is counted; a count of exactly one shows no second configuration.
    ConsoleCapture console;
    MeetingTabsHarness harness(me);
    harness.top(0);
    // The row prints the week's slice each time it is configured.
    EXPECT_EQ(console.lines().count(QStringLiteral("[29, 65, 0, 58, 60, 30, 42]")), 1);
}

TEST_F(DashboardTableViewControllerTest, HandsTheUpcomingTabItemToTheStore)
{
    ASSERT_NE(dashboard(), nullptr);
    harness.top(0);
    // Index 1 of the tab bar's items is the upcoming tab, which the dashboard registers with the
    // store when it loads inside the tabs.
    ui::TabBarItem* upcoming = harness.tabs()->tabBar()->items().value(1);
    ASSERT_NE(upcoming, nullptr);
    EXPECT_EQ(MeetingDatabase::upcomingTabBarItem(), upcoming);
    // The store sets the item's images from then on.
    MeetingDatabase::setHasUnansweredMeetings(true);
    EXPECT_EQ(upcoming->selectedImage().value_or(ui::Image()).name(), "tab_upcoming_with_badge");

    // A dashboard outside a tab bar controller registers nothing.
    MeetingDatabase::setUpcomingTabBarItem(nullptr);
    // Built on its own with no tab bar controller above it; after the store's item is cleared,
    // loading this view must leave it null.
    DashboardTableViewController alone;
    alone.loadViewIfNeeded();
    EXPECT_EQ(MeetingDatabase::upcomingTabBarItem(), nullptr);
}

TEST_F(DashboardTableViewControllerTest, EveryAppearanceReadsTheNextAcceptedMeeting)
{
    ASSERT_NE(dashboard(), nullptr);
    harness.top(0);
    // Three meetings: accepted in five days, accepted in two days and one hour, and unanswered in
    // one day. The earliest is skipped because only accepted meetings count, so "planning" is the
    // next one.
    storeMeeting("budget review", QDateTime::currentDateTime().addDays(5), {me});
    storeMeeting("planning", QDateTime::currentDateTime().addDays(2).addSecs(3600), {me});
    storeMeeting("unanswered", QDateTime::currentDateTime().addDays(1), {});
    MeetingTabsHarness::refresh();
    // The dashboard on display shows what the refresh found.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dashboard()->nextMeeting() != nullptr; }, 5000));
    EXPECT_EQ(dashboard()->nextMeeting()->title(), "planning");

    comeBackToTheDashboard();
    ASSERT_NE(dashboard()->nextMeeting(), nullptr);
    // Pointer equality shows the dashboard holds the very object the store returns, not a copy.
    EXPECT_EQ(dashboard()->nextMeeting(), MeetingDatabase::nextAcceptedMeeting());
    EXPECT_EQ(dashboard()->nextMeeting()->title(), "planning");

    auto* heading = qobject_cast<MeetingComposerSummaryTitleCell*>(row(1));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->titleLabel()->text(), "next meeting");
    // Two days and one hour ahead reads as "in 2 days".
    EXPECT_EQ(heading->timeLabel()->text(), "in 2 days");
    auto* next = qobject_cast<MeetingTableViewCell*>(row(2));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->reuseIdentifier(), cell::nextMeeting);
    EXPECT_EQ(next->meeting(), dashboard()->nextMeeting());
    EXPECT_EQ(next->meetingTitleLabel()->text(), "planning");

    harness.screenshot("dashboard.png");

    // The month's figures in place, by the row's own button.
    auto* statistics = qobject_cast<DashboardStatisticsTableViewCell*>(row(0));
    ASSERT_NE(statistics, nullptr);
    // The month button changes the statistics row in place, without reloading the table.
    statistics->changePeriodMonthButton()->sendActions();
    EXPECT_EQ(statistics->currentPeriodLabel()->text(), "past month");
    EXPECT_EQ(statistics->percentDifferenceLabel()->text(), "168");
    harness.screenshot("dashboard-month.png");
}

TEST_F(DashboardTableViewControllerTest, TheNextMeetingRowOpensItsSummaryWithTheDefaultBackButton)
{
    storeMeeting("planning", QDateTime::currentDateTime().addDays(2).addSecs(3600), {me});
    MeetingTabsHarness::refresh();
    comeBackToTheDashboard();
    ASSERT_NE(dashboard()->nextMeeting(), nullptr);
    // A back item is set beforehand so the test can see that following the row removes it.
    dashboard()->navigationItem()->setBackBarButtonItem(new ui::BarButtonItem(QStringLiteral("stale")));

    // row(2) lays the table out, so the tap lands on an existing next-meeting cell.
    ASSERT_NE(row(2), nullptr);
    dashboard()->tableView()->tapRow(ui::IndexPath::forRow(0, 2));
    auto* summary = qobject_cast<MeetingSummaryTableViewController*>(harness.top(0));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->meeting(), dashboard()->nextMeeting());
    // The back item is cleared to null, so the summary's back button falls back to the default
    // one.
    EXPECT_EQ(dashboard()->navigationItem()->backBarButtonItem(), nullptr);
}

TEST_F(DashboardTableViewControllerTest, TheAddButtonCreatesAMeetingAndOpensTheComposerWithoutBackTitle)
{
    ASSERT_NE(dashboard(), nullptr);
    harness.top(0);
    ui::BarButtonItem* add = dashboard()->navigationItem()->rightBarButtonItem();
    ASSERT_NE(add, nullptr);
    // Triggering the add button creates a meeting with the local user as host and only attendee,
    // then pushes the composer on it.
    add->trigger();

    auto* composer = qobject_cast<ComposeMeetingViewController*>(harness.top(0));
    ASSERT_NE(composer, nullptr);
    const std::shared_ptr<Meeting> meeting = composer->meeting();
    ASSERT_NE(meeting, nullptr);
    EXPECT_EQ(meeting->host(), me);
    EXPECT_EQ(meeting->attendees(), QStringList{me});
    ui::BarButtonItem* back = dashboard()->navigationItem()->backBarButtonItem();
    ASSERT_NE(back, nullptr);
    // A back item with an empty title is left on the dashboard, so the composer's back button
    // shows no text.
    EXPECT_EQ(back->title(), QString());
    // The store made its backend object at once and gave the record its identifier.
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // The identifier only exists once the store's background save has finished, hence the wait
    // above.
    EXPECT_TRUE(meeting->id().has_value());
}

TEST_F(DashboardTableViewControllerTest, OtherSeguesAndDestinationsChangeNothing)
{
    ASSERT_NE(dashboard(), nullptr);
    harness.top(0);
    auto* kept = new ui::BarButtonItem(QStringLiteral("kept"));
    dashboard()->navigationItem()->setBackBarButtonItem(kept);

    MeetingSummaryTableViewController summary;
    const std::shared_ptr<Meeting> blank = summary.meeting();
    ComposeMeetingViewController composer;
    const std::shared_ptr<Meeting> composerBlank = composer.meeting();
    ui::ViewController other;
    // Each pair mismatches identifier and destination, or uses an empty or unrelated identifier;
    // prepare must then leave the destinations' meetings, the back item and the store untouched.
    const std::vector<std::pair<QString, ui::ViewController*>> segues = {
        {segue::createMeetingFromDashboard, &summary},
        {QString(), &summary},
        {segue::showMeetingSummaryFromDashboard, &composer},
        {segue::createMeeting, &composer},
        {segue::createMeetingFromDashboard, &other},
    };
    // Snapshot of the hosted meetings, so a meeting created by any of these segues would show as a
    // difference.
    const auto hostingBefore = MeetingDatabase::getHostingMeetings();
    for (const auto& [identifier, destination] : segues) {
        // Each segue has the dashboard as source and is prepared with a null sender, as the tests
        // give no tapped row.
        ui::StoryboardSegue segue(identifier, ui::StoryboardSegue::Kind::Push, dashboard(), destination);
        dashboard()->prepare(segue, nullptr);
    }
    EXPECT_EQ(summary.meeting(), blank);
    EXPECT_EQ(composer.meeting(), composerBlank);
    EXPECT_EQ(dashboard()->navigationItem()->backBarButtonItem(), kept);
    EXPECT_EQ(MeetingDatabase::getHostingMeetings(), hostingBefore);
}

}  // namespace
