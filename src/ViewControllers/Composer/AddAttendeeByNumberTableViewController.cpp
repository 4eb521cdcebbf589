/*
 * Add-attendee form. When its save unwind is prepared, it appends the typed number to the
 * attendees page's meeting, first creating a user named by that number when the database has none.
 */
#include "ViewControllers/Composer/AddAttendeeByNumberTableViewController.h"

#include "Database/UserDatabase.h"
#include "Platform/UI/StoryboardSegue.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/Composer/AttendeesTableViewController.h"

AddAttendeeByNumberTableViewController::AddAttendeeByNumberTableViewController(ui::TableView::Style style,
                                                                               QObject* parent)
    : TovraTableViewController(style, parent)
{
}

void AddAttendeeByNumberTableViewController::viewDidLoad()
{
    TovraTableViewController::viewDidLoad();
    if (m_nameField)
        m_nameField->becomeFirstResponder();
}

bool AddAttendeeByNumberTableViewController::shouldPerformSegue(const QString& identifier, QObject*)
{
    // Only the form's save and cancel unwinds may run; every other identifier is refused.
    return identifier == segue::unwindFromAddingAttendeeByNumber || identifier == segue::cancelAddAttendee;
}

void AddAttendeeByNumberTableViewController::prepare(ui::StoryboardSegue& segue, QObject*)
{
    if (segue.identifier() != segue::unwindFromAddingAttendeeByNumber || !m_numberField || !m_nameField)
        return;
    auto* page = qobject_cast<AttendeesTableViewController*>(segue.destination());
    if (!page)
        return;
    const QString number = m_numberField->text();
    // An existing user keeps its stored name; the typed name is used only for a new user.
    if (!UserDatabase::getUser(number)) {
        auto user = std::make_shared<User>();
        user->setUsername(number);
        user->setFullName(m_nameField->text());
        UserDatabase::createUser(user);
    }
    // Neither field is checked for empty text, and the number is appended even if the list already
    // holds it.
    page->meeting()->attendees().append(number);
}
