#pragma once

#include "Platform/Contacts/Contact.h"

#include <QList>

namespace contacts {

class ContactPickerViewController;

// What the contact picker tells the screen that presented it. A cancelled picker tells nothing.
class ContactPickerDelegate {
public:
    virtual ~ContactPickerDelegate() = default;

    // The contacts picked, in the order the picker lists them; the picker closes itself afterwards.
    virtual void contactPickerDidSelectContacts(ContactPickerViewController* picker, const QList<Contact>& contacts) = 0;
};

}  // namespace contacts
