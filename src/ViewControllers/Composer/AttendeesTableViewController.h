#pragma once

#include "Cells/AttendeeTableViewCellDelegate.h"
#include "Model/Meeting.h"
#include "Platform/ContactsUI/ContactPickerDelegate.h"
#include "ViewControllers/Composer/MeetingComposerTableViewController.h"

#include <memory>

namespace ui {
class StoryboardSegue;
}

// The composer's third page: the meeting's attendees by name, each but the host with a remove button, and the
// row that opens the contact picker; the add-by-number form is reached from the title row.
class AttendeesTableViewController : public MeetingComposerTableViewController,
                                     public AttendeeTableViewCellDelegate,
                                     public contacts::ContactPickerDelegate {
    Q_OBJECT
public:
    explicit AttendeesTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                          QObject* parent = nullptr);

    const std::shared_ptr<Meeting>& meeting() const { return m_meeting; }
    void setMeeting(const std::shared_ptr<Meeting>& meeting);

    void viewDidLoad() override;
    void saveModel() override;

    Q_INVOKABLE void newAttendeeAdded(ui::StoryboardSegue* segue);
    Q_INVOKABLE void cancelAddAttendee(ui::StoryboardSegue* segue);

    int numberOfSections() override;
    int numberOfRows(int section) override;
    ui::TableViewCell* cellForRow(const ui::IndexPath& indexPath) override;

    void removeAttendee(int index) override;

    void didSelectRow(const ui::IndexPath& indexPath) override;
    void contactPickerDidSelectContacts(contacts::ContactPickerViewController* picker,
                                        const QList<contacts::Contact>& contacts) override;

private:
    std::shared_ptr<Meeting> m_meeting;
};
