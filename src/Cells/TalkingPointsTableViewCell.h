#pragma once

#include "Cells/TalkingPointsTableViewCellDelegate.h"
#include "Model/TalkingPoint.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

#include <QPointer>

#include <memory>
#include <optional>

// A talking point of the composer's list, with the button that removes it from the meeting.
class TalkingPointsTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit TalkingPointsTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~TalkingPointsTableViewCell() override;

    // Null when no point is shown.
    const std::shared_ptr<TalkingPoint>& talkingPoint() const { return m_talkingPoint; }
    void setTalkingPoint(const std::shared_ptr<TalkingPoint>& talkingPoint);
    std::optional<int> row() const { return m_row; }
    void setRow(std::optional<int> row) { m_row = row; }
    // Not owned: the page owns the table, which owns this cell.
    TalkingPointsTableViewCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(TalkingPointsTableViewCellDelegate* delegate) { m_delegate = delegate; }

    ui::Label* talkingPointLabel() const { return m_talkingPointLabel; }
    void setTalkingPointLabel(ui::Label* label) { m_talkingPointLabel = label; }
    ui::Button* removeButton() const { return m_removeButton; }
    void setRemoveButton(ui::Button* button) { m_removeButton = button; }

    // The remove button's action.
    void removeTalkingPoint();

    // The prototype: the label and the remove button laid out, connected and wired.
    static TalkingPointsTableViewCell* make(const QString& reuseIdentifier);
    static void registerPrototype(ui::TableView& tableView);

    void layoutSubviews() override;

private:
    std::shared_ptr<TalkingPoint> m_talkingPoint;
    std::optional<int> m_row;
    TalkingPointsTableViewCellDelegate* m_delegate = nullptr;
    QPointer<ui::Label> m_talkingPointLabel;
    QPointer<ui::Button> m_removeButton;
};
