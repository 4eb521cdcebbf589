#pragma once

#include "Model/Meeting.h"
#include "Platform/UI/IndexPath.h"
#include "Platform/UI/TableView.h"

#include <QString>

// The two rows that open the screens showing a sent meeting: its title with the duration in minutes, and its
// date with the place. Neither row shows a selection.
class MeetingOverviewRows {
public:
    MeetingOverviewRows() = delete;

    // From a "MeetingComposerSummaryTitleCell" prototype; the time is set only when the meeting has a duration.
    static ui::TableViewCell* titleRow(ui::TableView& table, const QString& reuseIdentifier,
                                       const ui::IndexPath& indexPath, const Meeting& meeting);
    // From a "MeetingComposerSummaryDateCell" prototype.
    static ui::TableViewCell* dateRow(ui::TableView& table, const QString& reuseIdentifier,
                                      const ui::IndexPath& indexPath, const Meeting& meeting);
};
