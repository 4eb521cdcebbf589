/*
 * Lets an invitee tick the talking points that concern them, or the decline row, and on the unwind
 * back to a meeting tab writes that answer into the meeting record the tab listed. The ticks live
 * in m_selectedPoints, one per point, and in m_isDeclineSelected, which row taps keep true exactly
 * while no point is ticked; setMeeting resizes the ticks to the new meeting's points. Rows follow
 * the Section enum, one per section except the talking points, one per point.
 */
#include "ViewControllers/ResponseTableViewController.h"

#include "Cells/ResponseTalkingPointCell.h"
#include "Model/CurrentUser.h"
#include "Platform/UI/StoryboardSegue.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/MeetingOverviewRows.h"
#include "ViewControllers/OrganizingTableViewController.h"

ResponseTableViewController::ResponseTableViewController(ui::TableView::Style style, QObject* parent)
    : TovraTableViewController(style, parent)
    , m_meeting(std::make_shared<Meeting>())
{
}

void ResponseTableViewController::viewDidLoad()
{
    TovraTableViewController::viewDidLoad();
    setAutomaticRowHeights(100);
}

void ResponseTableViewController::setMeeting(const std::shared_ptr<Meeting>& meeting)
{
    m_meeting = meeting;
    untickAllPoints();
    reloadTable();
}

void ResponseTableViewController::prepare(ui::StoryboardSegue& segue, QObject* sender)
{
    TovraTableViewController::prepare(segue, sender);
    auto* tab = qobject_cast<OrganizingTableViewController*>(segue.destination());
    // Only the unwind to a meeting tab records an answer; other segues leave the meeting
    // untouched.
    if (!tab || segue.identifier() != segue::unwindFromMeetingResponse)
        return;
    const QString username = CurrentUser::username();
    // A decline adds the user to respondedNo and removes the meeting from the tab's list through
    // modifyMeetings, which reloads that table.
    if (m_isDeclineSelected) {
        m_meeting->respondedNo().append(username);
        // A declined meeting leaves the tab's list at once.
        if (const auto index = tab->indexOfMeeting(*m_meeting)) {
            tab->modifyMeetings([&index](MeetingDatabase::MeetingLists& lists) {
                lists[index->first].removeAt(index->second);
            });
        }
    } else {
        m_meeting->respondedYes().append(username);
        // The min guards against ticks and points differing in count: 3 ticks over 2 points visit
        // only 2.
        const qsizetype points = std::min(m_selectedPoints.size(), m_meeting->talkingPoints().size());
        for (qsizetype i = 0; i < points; ++i) {
            if (m_selectedPoints[i])
                m_meeting->talkingPoints()[i]->relevantUsers().append(username);
        }
    }
    // respond() runs for either answer, once the record holds it.
    m_meeting->respond();
}

int ResponseTableViewController::numberOfSections()
{
    // One section for each Section value.
    return 6;
}

int ResponseTableViewController::numberOfRows(int section)
{
    if (section == TalkingPointsSection)
        return int(m_meeting->talkingPoints().size());
    return 1;
}

ui::TableViewCell* ResponseTableViewController::cellForRow(const ui::IndexPath& indexPath)
{
    ui::TableView* table = tableView();
    switch (indexPath.section()) {
    case TitleSection:
        return MeetingOverviewRows::titleRow(*table, cell::responseTitle, indexPath, *m_meeting);
    case DateSection:
        return MeetingOverviewRows::dateRow(*table, cell::responseDate, indexPath, *m_meeting);
    case TalkingPointsTitleSection:
    case SubmitSection: {
        ui::TableViewCell* cell = table->dequeueReusableCell(
            indexPath.section() == SubmitSection ? cell::responseSubmit : cell::responseTalkingPointsTitle, indexPath);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return cell;
    }
    case TalkingPointsSection: {
        auto* cell = static_cast<ResponseTalkingPointCell*>(table->dequeueReusableCell(cell::responseTalkingPoint, indexPath));
        cell->setTalkingPoint(m_meeting->talkingPoints()[indexPath.row()]);
        cell->setIsRelevant(m_selectedPoints.value(indexPath.row(), false));
        return cell;
    }
    case DeclineSection: {
        auto* cell = static_cast<ResponseTalkingPointCell*>(table->dequeueReusableCell(cell::responseTalkingPoint, indexPath));
        // The decline row reuses the talking point cell with a point made for it, so it ticks like
        // the others.
        cell->setTalkingPoint(std::make_shared<TalkingPoint>(QStringLiteral("none (decline meeting)")));
        cell->setIsRelevant(m_isDeclineSelected);
        return cell;
    }
    default:
        return new ui::TableViewCell;
    }
}

void ResponseTableViewController::didSelectRow(const ui::IndexPath& indexPath)
{
    if (indexPath.section() == DeclineSection) {
        m_isDeclineSelected = true;
        untickAllPoints();
        reloadTable();
    } else if (indexPath.section() == TalkingPointsSection) {
        // Taps beyond the tick list, possible if the points changed after the last setMeeting, are
        // ignored.
        if (indexPath.row() >= m_selectedPoints.size())
            return;
        m_selectedPoints[indexPath.row()] = !m_selectedPoints[indexPath.row()];
        // The decline row is ticked exactly while no point is.
        m_isDeclineSelected = !m_selectedPoints.contains(true);
        reloadTable();
    }
}

void ResponseTableViewController::untickAllPoints()
{
    // One false entry per talking point of the current meeting.
    m_selectedPoints = QList<bool>(m_meeting->talkingPoints().size(), false);
}
