/*
 * Shows the dashboard as three one-row sections: statistics, a heading with the time until the
 * next accepted meeting, and that meeting's row or an empty-state row. The next meeting is read
 * from MeetingDatabase when the view loads and each time it appears. It is also read on list
 * refreshes, but used only while the dashboard is shown and only when it differs. Every
 * setNextMeeting reloads the whole table. prepare hands the next meeting to the summary screen, or
 * a freshly created meeting to the composer.
 */
#include "ViewControllers/DashboardTableViewController.h"

#include "Cells/DashboardStatisticsTableViewCell.h"
#include "Cells/MeetingComposerSummaryTitleCell.h"
#include "Cells/MeetingTableViewCell.h"
#include "Database/MeetingDatabase.h"
#include "Database/MeetingListsNotifier.h"
#include "Helpers/DateHelper.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/StoryboardSegue.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/Composer/ComposeMeetingViewController.h"
#include "ViewControllers/MeetingSummaryTableViewController.h"

namespace {

const QString& nextMeetingHeading()
{
    static const QString heading = QStringLiteral("next meeting");
    return heading;
}

// The enumerators number the sections in the order cellForRow builds them, matching the 3 that
// numberOfSections returns.
enum Section { StatisticsSection, NextMeetingTitleSection, NextMeetingSection };

}  // namespace

DashboardTableViewController::DashboardTableViewController(ui::TableView::Style style, QObject* parent)
    : TovraTableViewController(style, parent)
{
}

DashboardTableViewController::~DashboardTableViewController() = default;

void DashboardTableViewController::setNextMeeting(const std::shared_ptr<Meeting>& meeting)
{
    m_nextMeeting = meeting;
    // A whole-table reload, so the heading's countdown and the meeting row change together.
    tableView()->reloadData();
}

void DashboardTableViewController::viewDidLoad()
{
    TovraTableViewController::viewDidLoad();
    registerUpcomingTabBarItem();
    setNextMeeting(MeetingDatabase::nextAcceptedMeeting());
    // The statistics row is estimated at 386 before it is measured.
    setAutomaticRowHeights(estimatedRowHeight);
    connect(&MeetingListsNotifier::shared(), &MeetingListsNotifier::listsChanged, this, [this] {
        // On display, a refresh that brings another next meeting shows it.
        const std::shared_ptr<Meeting> next = MeetingDatabase::nextAcceptedMeeting();
        // Refreshes that come while the dashboard is hidden are skipped; viewWillAppear reads the
        // next meeting again anyway.
        if (isAppearing() && !MeetingListsNotifier::sameMeeting(next.get(), m_nextMeeting.get()))
            setNextMeeting(next);
    });
}

void DashboardTableViewController::viewWillAppear(bool animated)
{
    TovraTableViewController::viewWillAppear(animated);
    // Read again on each appearance, which covers any refresh skipped while the dashboard was
    // hidden.
    setNextMeeting(MeetingDatabase::nextAcceptedMeeting());
}

void DashboardTableViewController::prepare(ui::StoryboardSegue& segue, QObject*)
{
    ui::ViewController* destination = segue.destination();
    if (auto* summary = qobject_cast<MeetingSummaryTableViewController*>(destination)) {
        // A summary reached through any other segue gets nothing.
        if (segue.identifier() != segue::showMeetingSummaryFromDashboard)
            return;
        // Clears the back item, which the composer path may have left untitled.
        navigationItem()->setBackBarButtonItem(nullptr);
        // The summary keeps its blank meeting rather than none.
        if (m_nextMeeting)
            summary->setMeeting(m_nextMeeting);
    } else if (auto* composer = qobject_cast<ComposeMeetingViewController*>(destination)) {
        if (segue.identifier() != segue::createMeetingFromDashboard)
            return;
        navigationItem()->setBackBarButtonItem(new ui::BarButtonItem(QString()));
        // Each trip to the composer gets a new meeting, never the next meeting.
        auto meeting = std::make_shared<Meeting>();
        meeting->create();
        composer->setMeeting(meeting);
    }
}

int DashboardTableViewController::numberOfSections()
{
    return 3;
}

int DashboardTableViewController::numberOfRows(int)
{
    // Every section has exactly one row; when there is no next meeting, the empty-state row fills
    // the third.
    return 1;
}

ui::TableViewCell* DashboardTableViewController::cellForRow(const ui::IndexPath& indexPath)
{
    switch (indexPath.section()) {
    case StatisticsSection: {
        ui::TableViewCell* cell = tableView()->dequeueReusableCell(cell::dashboardStatistics, indexPath);
        if (auto* statistics = qobject_cast<DashboardStatisticsTableViewCell*>(cell))
            statistics->update();
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return cell;
    }
    case NextMeetingTitleSection: {
        ui::TableViewCell* cell = tableView()->dequeueReusableCell(cell::nextMeetingTitle, indexPath);
        if (auto* title = qobject_cast<MeetingComposerSummaryTitleCell*>(cell)) {
            title->setTitle(nextMeetingHeading());
            // Empty rather than absent, so that no placeholder shows.
            title->setTime(m_nextMeeting ? DateHelper::timeUntil(*m_nextMeeting) : QString());
        }
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return cell;
    }
    case NextMeetingSection:
        if (m_nextMeeting) {
            ui::TableViewCell* cell = tableView()->dequeueReusableCell(cell::nextMeeting, indexPath);
            if (auto* row = qobject_cast<MeetingTableViewCell*>(cell))
                row->setMeeting(m_nextMeeting);
            return cell;
        }
        // No accepted meeting lies ahead.
        return tableView()->dequeueReusableCell(cell::meetingSectionNullState, indexPath);
    default:
        // Not reached with three sections; it returns a plain empty cell rather than none.
        return new ui::TableViewCell;
    }
}
