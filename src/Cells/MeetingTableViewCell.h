#pragma once

#include "Model/Meeting.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Storyboard/StoryboardIdentifiers.h"

#include <QPointer>

#include <memory>

// The row of a sent meeting: a calendar leaf (day over month) beside its title and its weekday and time, the
// latter marked " (hosting)" for the viewer's own meetings.
class MeetingTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit MeetingTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~MeetingTableViewCell() override;

    const std::shared_ptr<Meeting>& meeting() const { return m_meeting; }
    // Null shows every placeholder.
    void setMeeting(const std::shared_ptr<Meeting>& meeting);

    ui::Label* meetingTitleLabel() const { return m_meetingTitleLabel; }
    void setMeetingTitleLabel(ui::Label* label) { m_meetingTitleLabel = label; }
    ui::Label* meetingSubtitleLabel() const { return m_meetingSubtitleLabel; }
    void setMeetingSubtitleLabel(ui::Label* label) { m_meetingSubtitleLabel = label; }
    ui::Label* meetingTimeDayLabel() const { return m_meetingTimeDayLabel; }
    void setMeetingTimeDayLabel(ui::Label* label) { m_meetingTimeDayLabel = label; }
    ui::Label* meetingTimeMonthLabel() const { return m_meetingTimeMonthLabel; }
    void setMeetingTimeMonthLabel(ui::Label* label) { m_meetingTimeMonthLabel = label; }

    void configureMeetingCell();

    // The prototype: the labels laid out and connected. The same layout serves every identifier.
    static MeetingTableViewCell* make(const QString& reuseIdentifier = cell::meeting);
    static void registerPrototype(ui::TableView& tableView, const QString& reuseIdentifier = cell::meeting,
                                  ui::TableView::SelectionAction onSelect = {});

    void layoutSubviews() override;

private:
    std::shared_ptr<Meeting> m_meeting;
    QPointer<ui::Label> m_meetingTitleLabel;
    QPointer<ui::Label> m_meetingSubtitleLabel;
    QPointer<ui::Label> m_meetingTimeDayLabel;
    QPointer<ui::Label> m_meetingTimeMonthLabel;
};
