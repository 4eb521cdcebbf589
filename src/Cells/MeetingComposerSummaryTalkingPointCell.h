#pragma once

#include "Model/TalkingPoint.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

#include <QPointer>

#include <memory>

// One talking point's text on the composer's summary page.
class MeetingComposerSummaryTalkingPointCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit MeetingComposerSummaryTalkingPointCell(const QString& reuseIdentifier = QString(),
                                                    QWidget* parent = nullptr);
    ~MeetingComposerSummaryTalkingPointCell() override;

    // Null when no point is shown.
    const std::shared_ptr<TalkingPoint>& talkingPoint() const { return m_talkingPoint; }
    void setTalkingPoint(const std::shared_ptr<TalkingPoint>& talkingPoint);

    ui::Label* talkingPointLabel() const { return m_talkingPointLabel; }
    void setTalkingPointLabel(ui::Label* label) { m_talkingPointLabel = label; }

    // The prototype: the label laid out and connected.
    static MeetingComposerSummaryTalkingPointCell* make(const QString& reuseIdentifier);
    static void registerPrototype(ui::TableView& tableView);

    void layoutSubviews() override;

private:
    std::shared_ptr<TalkingPoint> m_talkingPoint;
    QPointer<ui::Label> m_talkingPointLabel;
};
