#pragma once

#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Storyboard/StoryboardIdentifiers.h"

#include <QPointer>
#include <QString>

#include <optional>

// A meeting's title with a duration or time text beside it; what is missing shows in red.
class MeetingComposerSummaryTitleCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit MeetingComposerSummaryTitleCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~MeetingComposerSummaryTitleCell() override;

    const std::optional<QString>& title() const { return m_title; }
    void setTitle(const std::optional<QString>& title);
    // Shown as it stands, as in "30 min" or "in 2 days".
    const std::optional<QString>& time() const { return m_time; }
    void setTime(const std::optional<QString>& time);

    ui::Label* titleLabel() const { return m_titleLabel; }
    void setTitleLabel(ui::Label* label) { m_titleLabel = label; }
    ui::Label* timeLabel() const { return m_timeLabel; }
    void setTimeLabel(ui::Label* label) { m_timeLabel = label; }

    void updateLabels();

    // The prototype: the labels laid out and connected. The same layout serves every identifier.
    static MeetingComposerSummaryTitleCell* make(const QString& reuseIdentifier = cell::meetingComposerSummaryTitle);
    static void registerPrototype(ui::TableView& tableView,
                                  const QString& reuseIdentifier = cell::meetingComposerSummaryTitle,
                                  ui::TableView::SelectionAction onSelect = {});

    void layoutSubviews() override;

private:
    std::optional<QString> m_title;
    std::optional<QString> m_time;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Label> m_timeLabel;
};
