/*
 * Keeps one process-wide table from user name to shared User. getUser looks in the table, asks
 * AddressBookHelper to load matching contacts into it, and then looks once more. createUser also
 * saves the user to the backend as an InternalUser object.
 */
#include "Database/UserDatabase.h"

#include "Helpers/AddressBookHelper.h"
#include "Platform/Backend/Object.h"
#include "Platform/Console.h"

#include <QHash>

namespace {

QHash<QString, std::shared_ptr<User>>& users()
{
    // A function-local static, built on the first call and shared by every caller for the rest of
    // the process.
    static QHash<QString, std::shared_ptr<User>> table;
    return table;
}

// The entry for the name, when its user still has a user name.
std::shared_ptr<User> entry(const QString& username)
{
    // value() gives a null pointer for an unknown name. An entry whose user now has no user name
    // also counts as absent.
    const std::shared_ptr<User> user = users().value(username);
    if (user && user->username())
        return user;
    return nullptr;
}

backend::Value textOrNull(const std::optional<QString>& text)
{
    // An absent name is written as a default-constructed value rather than left out.
    return text ? backend::Value(*text) : backend::Value();
}

}  // namespace

void UserDatabase::addUser(const std::shared_ptr<User>& user)
{
    if (!user || !user->username())
        return;
    users().insert(*user->username(), user);
}

bool UserDatabase::containsUser(const QString& username)
{
    return users().contains(username);
}

std::shared_ptr<User> UserDatabase::getUser(const QString& username)
{
    platform::console("getting user: " + username);
    if (const std::shared_ptr<User> user = entry(username)) {
        platform::console("found user in database: " + user->description());
        return user;
    }
    // This fills the table before returning only when contacts access is already granted. When
    // access must still be asked for, the second look below finds nothing yet.
    AddressBookHelper::loadUserFromAddressBook(username);
    if (const std::shared_ptr<User> user = entry(username)) {
        platform::console("found user after getting from address book: " + user->description());
        return user;
    }
    platform::console("no user found for " + username);
    return nullptr;
}

void UserDatabase::createUser(const std::shared_ptr<User>& user)
{
    if (!user)
        return;
    platform::console("creating new user: " + user->description());
    if (!user->username())
        return;
    // The user goes into the table before the background save, so getUser finds it at once.
    addUser(user);
    backend::Object object(QStringLiteral("InternalUser"));
    object.setValue("username", *user->username());
    object.setValue("firstName", textOrNull(user->firstName()));
    object.setValue("lastName", textOrNull(user->lastName()));
    object.saveInBackground();
}
