#pragma once

#include <QString>

// The user name of the user signing in or signed in, for the whole process. Empty until the first
// log-in attempt; nothing clears it, so it outlives a sign-out.
class CurrentUser {
public:
    CurrentUser() = delete;

    static QString username();
    static void setUsername(const QString& username);
};
