#pragma once

#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Storyboard/StoryboardIdentifiers.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <optional>

// A meeting's start as a calendar leaf (day over month) beside its weekday and time, with its location below;
// what is missing shows in red.
class MeetingComposerSummaryDateCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit MeetingComposerSummaryDateCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~MeetingComposerSummaryDateCell() override;

    const std::optional<QDateTime>& date() const { return m_date; }
    void setDate(const std::optional<QDateTime>& date);
    const std::optional<QString>& location() const { return m_location; }
    void setLocation(const std::optional<QString>& location);

    ui::Label* dayLabel() const { return m_dayLabel; }
    void setDayLabel(ui::Label* label) { m_dayLabel = label; }
    ui::Label* monthLabel() const { return m_monthLabel; }
    void setMonthLabel(ui::Label* label) { m_monthLabel = label; }
    ui::Label* startDateLabel() const { return m_startDateLabel; }
    void setStartDateLabel(ui::Label* label) { m_startDateLabel = label; }
    ui::Label* locationLabel() const { return m_locationLabel; }
    void setLocationLabel(ui::Label* label) { m_locationLabel = label; }

    void update();

    // The prototype: the labels laid out and connected. The same layout serves every identifier.
    static MeetingComposerSummaryDateCell* make(const QString& reuseIdentifier = cell::meetingComposerSummaryDate);
    static void registerPrototype(ui::TableView& tableView,
                                  const QString& reuseIdentifier = cell::meetingComposerSummaryDate,
                                  ui::TableView::SelectionAction onSelect = {});

    void layoutSubviews() override;

private:
    std::optional<QDateTime> m_date;
    std::optional<QString> m_location;
    QPointer<ui::Label> m_dayLabel;
    QPointer<ui::Label> m_monthLabel;
    QPointer<ui::Label> m_startDateLabel;
    QPointer<ui::Label> m_locationLabel;
};
