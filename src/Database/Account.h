#pragma once

#include <QString>

// Signing in and out of the backend, with the log-in data kept in the keychain so that a later visit to the
// log-in screen signs the user in without asking.
class Account {
public:
    Account() = delete;

    // The password every backend account shares: a setting of the build. Never written to the console.
    static QString accountPassword();

    // Sets CurrentUser first, whatever the backend answers; stores the keychain item on success.
    static bool login(const QString& username, const QString& password);
    // Signs in with the keychain item; CurrentUser changes only when the backend accepts it.
    static bool loginWithSavedCredentials();
    // Deletes the keychain item and signs the backend user out.
    static void logout();
    // From the session held: a server that cannot be reached does not end it, a refused token does.
    static bool isLoggedIn();
    // Whether the last log-in failed because the backend could not be reached, rather than refused it.
    static bool lastLoginFailedToReachBackend();
};
