#pragma once

#include "Model/User.h"

#include <QString>

#include <memory>

// The people the application knows, by user name, for the whole process. Filled from the address book on
// demand and by the attendees a host adds by phone number. Belongs to the main thread.
class UserDatabase {
public:
    UserDatabase() = delete;

    // Enters the user under its user name, replacing an earlier one; a user without a user name is ignored.
    static void addUser(const std::shared_ptr<User>& user);
    static bool containsUser(const QString& username);
    // The known user of that name, asking the address book when the table has none; null when nobody is found.
    static std::shared_ptr<User> getUser(const QString& username);
    // Enters the user and records it in the backend as an "InternalUser".
    static void createUser(const std::shared_ptr<User>& user);
};
