/*
 * Shows the composed meeting read-only in six sections and takes a fresh copy of the composer's
 * meeting each time it is about to appear. Sending goes through the newly-created-meeting unwind.
 * shouldPerformSegue makes the current user a relevant user of every talking point and a yes
 * responder, then lets the segue go ahead only if send() succeeds. prepare then shows the tab bar
 * and pops from the navigation stack. The send row is enabled only when the meeting is valid.
 */
#include "ViewControllers/Composer/MeetingComposerSummaryTableViewController.h"

#include "Cells/MeetingComposerSummaryAttendeesCell.h"
#include "Cells/MeetingComposerSummaryDateCell.h"
#include "Cells/MeetingComposerSummarySendCell.h"
#include "Cells/MeetingComposerSummaryTalkingPointCell.h"
#include "Cells/MeetingComposerSummaryTitleCell.h"
#include "Model/CurrentUser.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/StoryboardSegue.h"
#include "Platform/UI/TabBarController.h"
#include "Storyboard/StoryboardIdentifiers.h"

namespace {

// Section order on screen. SectionCount comes last, so it equals the number of sections, 6.
enum Section { Title, Date, Attendees, TalkingPointsTitle, TalkingPoints, Send, SectionCount };

}  // namespace

MeetingComposerSummaryTableViewController::MeetingComposerSummaryTableViewController(ui::TableView::Style style,
                                                                                     QObject* parent)
    : MeetingComposerTableViewController(style, parent)
    , m_meeting(std::make_shared<Meeting>())
{
}

void MeetingComposerSummaryTableViewController::setMeeting(const std::shared_ptr<Meeting>& meeting)
{
    m_meeting = meeting;
    reloadTable();
}

void MeetingComposerSummaryTableViewController::viewDidLoad()
{
    MeetingComposerTableViewController::viewDidLoad();
    setAutomaticRowHeights(100);
}

void MeetingComposerSummaryTableViewController::viewWillAppear(bool animated)
{
    // The other pages' latest edits, the information page's fields included.
    if (ComposeMeetingViewController* composer = meetingDataSource())
        setMeeting(composer->meeting());
    MeetingComposerTableViewController::viewWillAppear(animated);
}

bool MeetingComposerSummaryTableViewController::shouldPerformSegue(const QString& identifier, QObject*)
{
    // Every other segue is refused.
    if (identifier != segue::unwindFromNewlyCreatedMeeting)
        return false;
    const QString host = CurrentUser::username();
    // The contains checks make a retry after a failed send add the host only once per list.
    for (const std::shared_ptr<TalkingPoint>& talkingPoint : m_meeting->talkingPoints()) {
        if (!talkingPoint->relevantUsers().contains(host))
            talkingPoint->relevantUsers().append(host);
    }
    if (!m_meeting->respondedYes().contains(host))
        m_meeting->respondedYes().append(host);
    // The host entries added above remain in the meeting even when sending fails.
    return m_meeting->send();
}

void MeetingComposerSummaryTableViewController::prepare(ui::StoryboardSegue& segue, QObject*)
{
    if (segue.identifier() != segue::unwindFromNewlyCreatedMeeting)
        return;
    // Shows the tab bar again and pops the top controller, animated.
    if (ui::TabBarController* tabs = tabBarController())
        tabs->tabBar()->setHidden(false);
    if (ui::NavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

int MeetingComposerSummaryTableViewController::numberOfSections()
{
    return SectionCount;
}

int MeetingComposerSummaryTableViewController::numberOfRows(int section)
{
    if (section == TalkingPoints)
        return std::max(1, int(m_meeting->talkingPoints().size()));
    return 1;
}

ui::TableViewCell* MeetingComposerSummaryTableViewController::cellForRow(const ui::IndexPath& indexPath)
{
    ui::TableView* table = tableView();
    switch (indexPath.section()) {
    case Title: {
        ui::TableViewCell* dequeued = table->dequeueReusableCell(cell::meetingComposerSummaryTitle, indexPath);
        if (auto* cell = qobject_cast<MeetingComposerSummaryTitleCell*>(dequeued)) {
            cell->setTitle(m_meeting->title());
            // Cleared first because dequeued cells are reused and may still show an earlier
            // meeting's time.
            cell->setTime(std::nullopt);
            if (m_meeting->duration())
                cell->setTime(QString::number(*m_meeting->duration()) + QStringLiteral(" min"));
        }
        return dequeued;
    }
    case Date: {
        ui::TableViewCell* dequeued = table->dequeueReusableCell(cell::meetingComposerSummaryDate, indexPath);
        if (auto* cell = qobject_cast<MeetingComposerSummaryDateCell*>(dequeued)) {
            cell->setDate(m_meeting->startDate());
            cell->setLocation(m_meeting->location());
        }
        return dequeued;
    }
    case Attendees: {
        ui::TableViewCell* dequeued = table->dequeueReusableCell(cell::meetingComposerSummaryAttendees, indexPath);
        if (auto* cell = qobject_cast<MeetingComposerSummaryAttendeesCell*>(dequeued))
            cell->setAttendeeUsernames(m_meeting->attendees());
        return dequeued;
    }
    case TalkingPointsTitle:
        return table->dequeueReusableCell(cell::meetingComposerSummaryTalkingPointsTitle, indexPath);
    case TalkingPoints: {
        // The single row of an empty list shows the error cell instead of a talking point.
        if (m_meeting->talkingPoints().isEmpty())
            return table->dequeueReusableCell(cell::meetingComposerSummaryTalkingPointError, indexPath);
        ui::TableViewCell* dequeued = table->dequeueReusableCell(cell::meetingComposerSummaryTalkingPoint, indexPath);
        if (auto* cell = qobject_cast<MeetingComposerSummaryTalkingPointCell*>(dequeued))
            cell->setTalkingPoint(m_meeting->talkingPoints().value(indexPath.row()));
        return dequeued;
    }
    case Send: {
        ui::TableViewCell* dequeued = table->dequeueReusableCell(cell::meetingComposerSummarySend, indexPath);
        if (auto* cell = qobject_cast<MeetingComposerSummarySendCell*>(dequeued))
            cell->setIsSendEnabled(m_meeting->isValid());
        return dequeued;
    }
    default:
        // Reached only for a section number outside the enum.
        return new ui::TableViewCell;
    }
}
