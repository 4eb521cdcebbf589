#pragma once

#include "App/AppDelegate.h"
#include "Support/ConsoleCapture.h"
#include "Support/FreshMeetingStore.h"
#include "Support/PrivateKeychainService.h"
#include "Support/TestScreen.h"

#include <QString>

namespace ui {
class NavigationController;
}
class LoginViewController;

// The application as a person starts it: the application delegate, the window made from the main storyboard,
// a fresh backend with nobody signed in, a keychain service of this process's own with no log-in data, and an
// address book to which access is granted, holding Sofia Alvarez (no photo) and Jonas Becker (a photo).
// Leaves the keychain, the backend session, the appearance and the shown alerts clean when it goes.
class LaunchedApplication {
public:
    struct Person {
        QString typedName;
        QString username;
    };
    static const Person sofia;
    static const Person jonas;

    LaunchedApplication();
    ~LaunchedApplication();
    LaunchedApplication(const LaunchedApplication&) = delete;
    LaunchedApplication& operator=(const LaunchedApplication&) = delete;

    // A new window on the storyboard's initial screen, as a new start of the application makes it.
    void launch();

    AppDelegate& delegate() { return m_delegate; }
    ConsoleCapture& console() { return m_console; }
    ui::NavigationController* root() const;
    // The first screen of the root stack.
    LoginViewController* login() const;
    // Whether the tabs stand on top of the root stack.
    bool showsTabs() const;

    // Types into the name field as a person does, key by key.
    void type(const QString& text);
    // Waits (bounded) until the disc shows somebody, or "?".
    bool waitForDisc() const;
    // The text of the disc's initials; empty when it shows a picture or nothing.
    QString discInitials() const;
    bool discShowsPicture() const;

private:
    PrivateKeychainService m_service;
    FreshMeetingStore m_store{QString()};
    TestScreen m_screen{QSizeF(375, 667)};
    ConsoleCapture m_console;
    AppDelegate m_delegate;
};
