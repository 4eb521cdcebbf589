/*
 * Gives the application's table screens the logo title view once their view has loaded. It also
 * holds three helpers for subclasses: one hands the tab bar's item at upcomingTabIndex to
 * MeetingDatabase, one reloads the table only once the view exists, and one switches rows to
 * automatic heights.
 */
#include "ViewControllers/TovraTableViewController.h"

#include "Database/MeetingDatabase.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TabBar.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TabBarItem.h"
#include "ViewControllers/LogoTitleView.h"

TovraTableViewController::TovraTableViewController(ui::TableView::Style style, QObject* parent)
    : ui::TableViewController(style, parent)
{
}

void TovraTableViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    navigationItem()->setTitleView(LogoTitleView::make());
}

void TovraTableViewController::registerUpcomingTabBarItem()
{
    ui::TabBarController* tabs = tabBarController();
    // A screen shown outside a tab bar controller, or a controller without a bar, registers
    // nothing.
    if (!tabs || !tabs->tabBar())
        return;
    const QList<ui::TabBarItem*> items = tabs->tabBar()->items();
    // With upcomingTabIndex at 1, the bar needs at least two items; a bar with one item returns
    // here.
    if (items.size() <= upcomingTabIndex)
        return;
    MeetingDatabase::setUpcomingTabBarItem(items[upcomingTabIndex]);
    // Writing the flag again gives the newly registered item its image.
    MeetingDatabase::setHasUnansweredMeetings(MeetingDatabase::hasUnansweredMeetings());
}

void TovraTableViewController::reloadTable()
{
    if (isViewLoaded())
        tableView()->reloadData();
}

void TovraTableViewController::setAutomaticRowHeights(double estimate)
{
    tableView()->setRowHeight(ui::TableView::automaticDimension);
    tableView()->setEstimatedRowHeight(estimate);
}
