/*
 * Lists a meeting's talking points in three sections: a title row, one row per point, and a row
 * that leads to the editor. The page works on its own Meeting object, to which the editor's
 * prepare appends directly; newTalkingPointComposed only redraws after that unwind.
 * removeTalkingPoint arrives through the cell delegate. saveModel copies the list into the
 * composer's meeting, and nothing reaches the composer before that.
 */
#include "ViewControllers/Composer/TalkingPointsTableViewController.h"

#include "Cells/TalkingPointsTableViewCell.h"
#include "Storyboard/StoryboardIdentifiers.h"

TalkingPointsTableViewController::TalkingPointsTableViewController(ui::TableView::Style style, QObject* parent)
    : MeetingComposerTableViewController(style, parent)
    , m_meeting(std::make_shared<Meeting>())
{
}

void TalkingPointsTableViewController::setMeeting(const std::shared_ptr<Meeting>& meeting)
{
    m_meeting = meeting;
    reloadTable();
}

void TalkingPointsTableViewController::viewDidLoad()
{
    MeetingComposerTableViewController::viewDidLoad();
    setAutomaticRowHeights(50);
}

void TalkingPointsTableViewController::saveModel()
{
    if (ComposeMeetingViewController* composer = meetingDataSource())
        composer->meeting()->setTalkingPoints(m_meeting->talkingPoints());
}

void TalkingPointsTableViewController::newTalkingPointComposed(ui::StoryboardSegue*)
{
    // The editor's prepare has already appended the new point, so only a redraw is needed here.
    reloadTable();
}

void TalkingPointsTableViewController::cancelComposeTalkingPoint(ui::StoryboardSegue*)
{
}

int TalkingPointsTableViewController::numberOfSections()
{
    return 3;
}

int TalkingPointsTableViewController::numberOfRows(int section)
{
    // e.g. with 4 points: 1 title row, 4 point rows, 1 editor row.
    return section == 1 ? int(m_meeting->talkingPoints().size()) : 1;
}

ui::TableViewCell* TalkingPointsTableViewController::cellForRow(const ui::IndexPath& indexPath)
{
    switch (indexPath.section()) {
    case 0: {
        ui::TableViewCell* cell = tableView()->dequeueReusableCell(cell::talkingPointsTitle, indexPath);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        return cell;
    }
    case 1: {
        ui::TableViewCell* dequeued = tableView()->dequeueReusableCell(cell::talkingPoint, indexPath);
        dequeued->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        if (auto* cell = qobject_cast<TalkingPointsTableViewCell*>(dequeued)) {
            // value() gives a null pointer for a row outside the list instead of failing.
            cell->setTalkingPoint(m_meeting->talkingPoints().value(indexPath.row()));
            cell->setDelegate(this);
            // The stored row is the index the cell later hands to removeTalkingPoint.
            cell->setRow(indexPath.row());
        }
        return dequeued;
    }
    case 2:
        return tableView()->dequeueReusableCell(cell::newTalkingPoint, indexPath);
    default:
        return new ui::TableViewCell;
    }
}

void TalkingPointsTableViewController::removeTalkingPoint(int index)
{
    // An index outside the list is ignored and causes no reload.
    if (index < 0 || index >= m_meeting->talkingPoints().size())
        return;
    m_meeting->talkingPoints().removeAt(index);
    reloadTable();
}
