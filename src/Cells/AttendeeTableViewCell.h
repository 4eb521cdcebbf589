#pragma once

#include "Cells/AttendeeTableViewCellDelegate.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

#include <QPointer>
#include <QString>

#include <optional>

// An attendee of the composer's list, by full name, with the button that removes the attendee; the host's own
// row has none.
class AttendeeTableViewCell : public ui::TableViewCell {
    Q_OBJECT
public:
    explicit AttendeeTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~AttendeeTableViewCell() override;

    const std::optional<QString>& attendeeUsername() const { return m_attendeeUsername; }
    void setAttendeeUsername(const std::optional<QString>& username);
    std::optional<int> row() const { return m_row; }
    void setRow(std::optional<int> row) { m_row = row; }
    // Not owned: the page owns the table, which owns this cell.
    AttendeeTableViewCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(AttendeeTableViewCellDelegate* delegate) { m_delegate = delegate; }

    ui::Label* attendeeLabel() const { return m_attendeeLabel; }
    void setAttendeeLabel(ui::Label* label) { m_attendeeLabel = label; }
    ui::Button* removeAttendeeButton() const { return m_removeAttendeeButton; }
    void setRemoveAttendeeButton(ui::Button* button) { m_removeAttendeeButton = button; }

    // The remove button's action.
    void removeAttendee();
    // Shows the attendee's full name, as the user cache knows it, and the remove button unless it is the host.
    void update();

    // The prototype: the label and the remove button laid out, connected and wired.
    static AttendeeTableViewCell* make(const QString& reuseIdentifier);
    static void registerPrototype(ui::TableView& tableView);

    void layoutSubviews() override;

private:
    std::optional<QString> m_attendeeUsername;
    std::optional<int> m_row;
    AttendeeTableViewCellDelegate* m_delegate = nullptr;
    QPointer<ui::Label> m_attendeeLabel;
    QPointer<ui::Button> m_removeAttendeeButton;
};
