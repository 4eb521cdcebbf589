#pragma once

#include "Platform/Contacts/Contact.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace contacts {

// The address book (the cards of AddressBookFolder) behind an access state that the person grants or
// denies once.
class ContactStore {
public:
    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

    // granted, and when refused the reason. Called on a thread of its own: callers move to their own.
    using AccessReply = std::function<void(bool granted, const QString& error)>;
    using ContactVisitor = std::function<void(const Contact& contact, bool& stop)>;
    // Shows the access dialog; the answer runs once, on the main thread, and the dialog then goes.
    using AccessPrompt = std::function<void(std::function<void(bool allow)> answer)>;

    // The state lives in the application's data folder; anything unreadable there counts as not determined.
    static AuthorizationStatus authorizationStatus();
    // What the person chose; the settings (and tests) change it.
    static void setAuthorizationStatus(AuthorizationStatus status);

    // The store draws nothing: the application installs the dialog at start. Without one, a request that would
    // ask is refused and nothing is recorded, so that a later request still asks.
    static void setAccessPrompt(AccessPrompt prompt);
    // Tests answer the next access prompt ahead of time instead of a person; nothing brings the dialog back.
    static void setNextPromptAnswer(std::optional<bool> allow);

    // Returns at once. Not determined: asks the person in a dialog and records the answer. Otherwise the
    // recorded state answers without asking.
    void requestAccess(AccessReply reply);

    // Contacts for which every word of name is the start of a given, middle or family name or nickname,
    // ignoring case and accents, in the address book's order. Nothing, with the reason, without access.
    std::optional<QList<Contact>> unifiedContactsMatchingName(const QString& name, QString* error = nullptr) const;

    // Visits every contact in the address book's order until the visitor stops. False, with the reason,
    // without access.
    bool enumerateContacts(const ContactVisitor& visitor, QString* error = nullptr) const;
};

}  // namespace contacts
