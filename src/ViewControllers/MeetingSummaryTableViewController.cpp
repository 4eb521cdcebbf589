/*
 * Shows one meeting: title, date and place, accepted attendees, a talking-points heading, the
 * points themselves, and a cancel row; the host gets one section more than other people. The
 * meeting starts as a blank Meeting, and setMeeting replaces it, shows the edit button only to the
 * host and reloads. While shown, a store refresh that names the meeting's id makes it read again
 * from the attending and hosting lists. Segues cancel the meeting, open what copy() returns in the
 * composer, or open the tapped point's detail.
 */
#include "ViewControllers/MeetingSummaryTableViewController.h"

#include "Cells/MeetingComposerSummaryAttendeesCell.h"
#include "Cells/TalkingPointWithProfilesCell.h"
#include "Model/CurrentUser.h"
#include "Platform/Console.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/StoryboardSegue.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/Composer/ComposeMeetingViewController.h"
#include "ViewControllers/MeetingOverviewRows.h"
#include "ViewControllers/TalkingPointSummaryTableViewController.h"

MeetingSummaryTableViewController::MeetingSummaryTableViewController(ui::TableView::Style style, QObject* parent)
    : TovraTableViewController(style, parent)
    , m_meeting(std::make_shared<Meeting>())
{
}

void MeetingSummaryTableViewController::viewDidLoad()
{
    TovraTableViewController::viewDidLoad();
    // Rows are estimated at 100 before measuring; talking-point rows use heightForRow instead.
    setAutomaticRowHeights(100);
    connect(&MeetingListsNotifier::shared(), &MeetingListsNotifier::listsChanged, this,
            &MeetingSummaryTableViewController::storeListsChanged);
}

void MeetingSummaryTableViewController::storeListsChanged(const MeetingListsNotifier::Changes& changes)
{
    // On display, the summary shows its meeting as the refresh found it (an answer that arrived, an edit); one the
    // refresh no longer found stays as it was.
    if (!isAppearing() || !m_meeting->id() || !changes.value(*m_meeting->id()))
        return;
    // The attending lists are searched before the hosting lists, and the first match wins.
    for (const MeetingDatabase::MeetingLists& lists :
         {MeetingDatabase::getAttendingMeetings(), MeetingDatabase::getHostingMeetings()}) {
        if (const std::optional<MeetingDatabase::MeetingIndex> found = MeetingDatabase::indexOfMeeting(*m_meeting, lists)) {
            // found->first picks the list and found->second the position within it.
            const std::shared_ptr<Meeting>& meeting = lists[found->first][found->second];
            // Only a changed meeting is set, so an unchanged refresh costs no reload.
            if (!MeetingListsNotifier::sameMeeting(meeting.get(), m_meeting.get()))
                setMeeting(meeting);
            // The search stops at the first list that holds the meeting, even when nothing
            // changed.
            return;
        }
    }
}

void MeetingSummaryTableViewController::setMeeting(const std::shared_ptr<Meeting>& meeting)
{
    m_meeting = meeting;
    // The stored edit button is shown to the host only; for anyone else the right item is cleared.
    navigationItem()->setRightBarButtonItem(isHost() ? m_editBarButton.data() : nullptr);
    reloadTable();
}

bool MeetingSummaryTableViewController::shouldPerformSegue(const QString& identifier, QObject*)
{
    // The summary is popped before cancelling, so it leaves the screen even when cancel() fails
    // and the segue is refused.
    if (identifier == segue::cancelMeeting) {
        if (ui::NavigationController* navigation = navigationController())
            navigation->popViewController(true);
        return m_meeting->cancel();
    }
    if (identifier == segue::editMeetingFromSummary)
        return true;
    // Any other identifier is refused.
    return identifier == segue::showTalkingPointSummary;
}

void MeetingSummaryTableViewController::prepare(ui::StoryboardSegue& segue, QObject* sender)
{
    if (auto* composer = qobject_cast<ComposeMeetingViewController*>(segue.destination())) {
        // The composer gets what copy() returns, not the shown object; a composer reached by any
        // other segue gets nothing.
        if (segue.identifier() == segue::editMeetingFromSummary)
            composer->setMeeting(m_meeting->copy());
        return;
    }
    auto* detail = qobject_cast<TalkingPointSummaryTableViewController*>(segue.destination());
    if (!detail)
        return;
    auto* cell = qobject_cast<ui::TableViewCell*>(sender);
    // Only a tapped cell as sender, with the table loaded, picks a point.
    if (!cell || !isViewLoaded())
        return;
    const std::optional<ui::IndexPath> indexPath = tableView()->indexPathForCell(cell);
    if (!indexPath)
        return;
    platform::console(QStringLiteral("section %1 row: %2").arg(indexPath->section()).arg(indexPath->row()));
    // Out of range, the detail opens without a point.
    detail->setTalkingPoint(m_meeting->talkingPoints().value(indexPath->row()));
}

int MeetingSummaryTableViewController::numberOfSections()
{
    // The host's extra section comes from isHost, so a blank meeting gets the count that matches
    // its empty host.
    return isHost() ? 6 : 5;
}

int MeetingSummaryTableViewController::numberOfRows(int section)
{
    if (section == TalkingPointsSection)
        return int(m_meeting->talkingPoints().size());
    return 1;
}

ui::TableViewCell* MeetingSummaryTableViewController::cellForRow(const ui::IndexPath& indexPath)
{
    ui::TableView* table = tableView();
    switch (indexPath.section()) {
    case TitleSection:
        return MeetingOverviewRows::titleRow(*table, cell::meetingComposerSummaryTitle, indexPath, *m_meeting);
    case DateSection:
        return MeetingOverviewRows::dateRow(*table, cell::meetingComposerSummaryDate, indexPath, *m_meeting);
    case AttendeesSection: {
        // Those who have accepted, not everyone invited.
        auto* cell = static_cast<MeetingComposerSummaryAttendeesCell*>(
            table->dequeueReusableCell(cell::meetingComposerSummaryAttendees, indexPath));
        cell->setAttendeeUsernames(m_meeting->respondedYes());
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return cell;
    }
    case TalkingPointsTitleSection: {
        ui::TableViewCell* cell = table->dequeueReusableCell(cell::meetingComposerSummaryTalkingPointsTitle, indexPath);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return cell;
    }
    case TalkingPointsSection: {
        auto* cell = static_cast<TalkingPointWithProfilesCell*>(
            table->dequeueReusableCell(cell::talkingPointWithProfiles, indexPath));
        // Row indexes come from numberOfRows, so they lie within the list.
        cell->setTalkingPoint(m_meeting->talkingPoints()[indexPath.row()]);
        return cell;
    }
    case CancelSection: {
        ui::TableViewCell* cell = table->dequeueReusableCell(cell::cancelMeeting, indexPath);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return cell;
    }
    default:
        return new ui::TableViewCell;
    }
}

std::optional<double> MeetingSummaryTableViewController::heightForRow(const ui::IndexPath& indexPath)
{
    if (indexPath.section() == TalkingPointsSection)
        return TalkingPointWithProfilesCell::heightForTalkingPoint(*m_meeting->talkingPoints()[indexPath.row()]);
    return TovraTableViewController::heightForRow(indexPath);
}

bool MeetingSummaryTableViewController::isHost() const
{
    // Host means the meeting's host equals the current username; this decides both the edit button
    // and the section count.
    return m_meeting->host() == CurrentUser::username();
}
