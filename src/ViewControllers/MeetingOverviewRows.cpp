/*
 * Builds the title row and the date row shared by the screens that show a meeting. Each comes from
 * a dequeued prototype cell, is filled from the Meeting and shows no selection.
 */
#include "ViewControllers/MeetingOverviewRows.h"

#include "Cells/MeetingComposerSummaryDateCell.h"
#include "Cells/MeetingComposerSummaryTitleCell.h"

ui::TableViewCell* MeetingOverviewRows::titleRow(ui::TableView& table, const QString& reuseIdentifier,
                                                 const ui::IndexPath& indexPath, const Meeting& meeting)
{
    // static_cast is not checked, so the prototype registered under reuseIdentifier has to be a
    // MeetingComposerSummaryTitleCell.
    auto* cell = static_cast<MeetingComposerSummaryTitleCell*>(table.dequeueReusableCell(reuseIdentifier, indexPath));
    cell->setTitle(meeting.title());
    // e.g. a duration of 45 shows "45 min".
    if (meeting.duration())
        cell->setTime(QString::number(*meeting.duration()) + QStringLiteral(" min"));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    return cell;
}

ui::TableViewCell* MeetingOverviewRows::dateRow(ui::TableView& table, const QString& reuseIdentifier,
                                                const ui::IndexPath& indexPath, const Meeting& meeting)
{
    // Likewise unchecked: the prototype has to be a MeetingComposerSummaryDateCell.
    auto* cell = static_cast<MeetingComposerSummaryDateCell*>(table.dequeueReusableCell(reuseIdentifier, indexPath));
    cell->setDate(meeting.startDate());
    cell->setLocation(meeting.location());
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    return cell;
}
