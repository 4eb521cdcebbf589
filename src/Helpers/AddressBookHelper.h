#pragma once

#include "Model/User.h"
#include "Platform/Contacts/Contact.h"

#include <QString>

#include <functional>
#include <memory>

class AlertPresenter;

// The application's only reader of the address book: turns contacts into users for the user cache, and
// shows the application's alert.
class AddressBookHelper {
public:
    AddressBookHelper() = delete;

    // The cached user of one of the contact's numbers, or a new user for its first number; null without numbers.
    static std::shared_ptr<User> userFromContact(const contacts::Contact& contact);
    // Puts every contact with a number of those digits into the user cache: before it returns when access is
    // granted, once the person grants it when it must ask first.
    static void loadUserFromAddressBook(const QString& username);
    // The first contact matching the typed name, as a user that replaces any cached one of its user name; null
    // when nobody matches, the match has no number, or access is not granted yet. When it must ask for access
    // first, onGrant runs once the person grants it, so that the caller can look again.
    static std::shared_ptr<User> userForName(const QString& name, const std::function<void()>& onGrant = {});
    // An alert titled "Tovra" with an "OK" button, which the application's presenter puts on the last screen of
    // the window's navigation stack. The messages are shown one at a time, in order; one asked for while a
    // screen moves or another is presented is kept and shown once that has ended.
    static void showMessage(const QString& message);
    // What puts the alerts on screen; not owned. Without one, messages go unshown.
    static void setAlertPresenter(AlertPresenter* presenter);
    // While held (holds nest), messages are kept, as during a log-in that moves on to the tabs.
    static void holdMessages();
    static void releaseMessages();
};
