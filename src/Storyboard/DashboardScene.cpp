/*
 * Registers the dashboard scene. Its setUp puts an add button in the navigation bar that pushes
 * the composer. Its layOut registers the table's four row prototypes, one of them a next-meeting
 * row whose tap triggers the summary push with that row as the sender.
 */
#include "Storyboard/DashboardScene.h"

#include "Cells/DashboardStatisticsTableViewCell.h"
#include "Cells/MeetingComposerSummaryTitleCell.h"
#include "Cells/MeetingSectionNullStateCell.h"
#include "Cells/MeetingTableViewCell.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationItem.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/DashboardTableViewController.h"

void DashboardScene::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene dashboard;
    dashboard.make = [] { return new DashboardTableViewController; };
    dashboard.setUp = [](ui::ViewController& controller, ui::Storyboard&) {
        auto* add = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::Add, &controller);
        add->setObjectName(QStringLiteral("createMeetingButton"));
        controller.connectSegue(add, &ui::BarButtonItem::triggered, segue::createMeetingFromDashboard);
        controller.navigationItem()->setRightBarButtonItem(add);
    };
    dashboard.layOut = [](ui::ViewController& controller) {
        auto& screen = static_cast<DashboardTableViewController&>(controller);
        ui::TableView& table = *screen.tableView();
        DashboardStatisticsTableViewCell::registerPrototype(table);
        MeetingComposerSummaryTitleCell::registerPrototype(table, cell::nextMeetingTitle);
        // The screen is captured by reference, and the row handler reaches the screen's segues
        // through it.
        MeetingTableViewCell::registerPrototype(table, cell::nextMeeting, [&screen](ui::TableViewCell& row) {
            screen.triggerSegue(segue::showMeetingSummaryFromDashboard, &row);
        });
        MeetingSectionNullStateCell::registerPrototype(table);
    };
    // Both are pushes that name a destination scene and no unwind action; the add button and the
    // next-meeting rows trigger them by these names.
    dashboard.segues = {
        {segue::showMeetingSummaryFromDashboard, ui::StoryboardSegue::Kind::Push,
         scene::meetingSummaryTableViewController, {}},
        {segue::createMeetingFromDashboard, ui::StoryboardSegue::Kind::Push, scene::composeMeetingViewController, {}}};
    storyboard.addScene(scene::dashboardTableViewController, std::move(dashboard));
}
