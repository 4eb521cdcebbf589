/*
 * Lists the meeting's attendee usernames between a title row and a row that opens the contact
 * picker. Rows in the middle section carry their row index and this controller as delegate, so a
 * cell can ask for its attendee to be removed. Contacts picked in the picker are merged into the
 * list without duplicates. Every change reloads the whole table, and saveModel copies the attendee
 * list into the composer's meeting.
 */
#include "ViewControllers/Composer/AttendeesTableViewController.h"

#include "Cells/AttendeeTableViewCell.h"
#include "Helpers/AddressBookHelper.h"
#include "Platform/ContactsUI/ContactPickerViewController.h"
#include "Storyboard/StoryboardIdentifiers.h"

AttendeesTableViewController::AttendeesTableViewController(ui::TableView::Style style, QObject* parent)
    : MeetingComposerTableViewController(style, parent)
    , m_meeting(std::make_shared<Meeting>())
{
}

void AttendeesTableViewController::setMeeting(const std::shared_ptr<Meeting>& meeting)
{
    m_meeting = meeting;
    reloadTable();
}

void AttendeesTableViewController::viewDidLoad()
{
    MeetingComposerTableViewController::viewDidLoad();
    setAutomaticRowHeights(50);
}

void AttendeesTableViewController::saveModel()
{
    // The base calls this as the page is about to disappear. With no composer set as data source,
    // nothing is copied.
    if (ComposeMeetingViewController* composer = meetingDataSource())
        composer->meeting()->setAttendees(m_meeting->attendees());
}

void AttendeesTableViewController::newAttendeeAdded(ui::StoryboardSegue*)
{
    // Unwind target from the add-attendee form: reloading makes the rows match the meeting's
    // current list.
    reloadTable();
}

// Empty on purpose: it only has to exist so the cancel unwind can land here.
void AttendeesTableViewController::cancelAddAttendee(ui::StoryboardSegue*)
{
}

int AttendeesTableViewController::numberOfSections()
{
    // Section 0 is the title row, 1 the attendees, and 2 the add-from-contacts row.
    return 3;
}

int AttendeesTableViewController::numberOfRows(int section)
{
    // With three attendees, section 1 has three rows and sections 0 and 2 one each; an empty list
    // leaves section 1 with no rows.
    return section == 1 ? int(m_meeting->attendees().size()) : 1;
}

ui::TableViewCell* AttendeesTableViewController::cellForRow(const ui::IndexPath& indexPath)
{
    switch (indexPath.section()) {
    case 0:
        return tableView()->dequeueReusableCell(cell::attendeeTitle, indexPath);
    case 1: {
        ui::TableViewCell* dequeued = tableView()->dequeueReusableCell(cell::attendee, indexPath);
        if (auto* cell = qobject_cast<AttendeeTableViewCell*>(dequeued)) {
            // QList::value gives an empty string for a row past the end instead of failing.
            cell->setAttendeeUsername(m_meeting->attendees().value(indexPath.row()));
            cell->setRow(indexPath.row());
            cell->setDelegate(this);
        }
        return dequeued;
    }
    case 2:
        return tableView()->dequeueReusableCell(cell::newAttendeeFromContacts, indexPath);
    default:
        // Reached only for a section outside the three counted above.
        return new ui::TableViewCell;
    }
}

void AttendeesTableViewController::removeAttendee(int index)
{
    // Drops an index outside the list, such as one from a cell shown before the last reload.
    if (index < 0 || index >= m_meeting->attendees().size())
        return;
    m_meeting->attendees().removeAt(index);
    reloadTable();
}

void AttendeesTableViewController::didSelectRow(const ui::IndexPath& indexPath)
{
    // Only the contacts row opens the picker; selecting a title or attendee row does nothing.
    if (indexPath.section() != 2)
        return;
    auto* picker = new contacts::ContactPickerViewController;
    picker->setDelegate(this);
    presentViewController(picker, true);
}

void AttendeesTableViewController::contactPickerDidSelectContacts(contacts::ContactPickerViewController*,
                                                                  const QList<contacts::Contact>& contacts)
{
    for (const contacts::Contact& contact : contacts) {
        const std::shared_ptr<User> user = AddressBookHelper::userFromContact(contact);
        // Contacts that map to no user, or to a user without a username, are skipped.
        if (!user || !user->username())
            continue;
        const QString& name = *user->username();
        // Picking someone already listed adds nothing, so choosing the same contact twice yields
        // one row.
        if (!m_meeting->attendees().contains(name))
            m_meeting->attendees().append(name);
    }
    reloadTable();
}
