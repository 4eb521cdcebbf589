#pragma once

#include <QString>

#include <functional>

// Puts the application's alerts on screen for AddressBookHelper, which keeps the messages in order but draws
// nothing; the application installs the one over its window at start (tests do the same).
class AlertPresenter {
public:
    enum class Screen {
        Absent,   // no window, or no screen in it: the waiting messages go
        Showing,  // the last alert is still up; it asks for the next one when it goes
        Busy,     // a screen moves, or presents another: look again shortly
        Free,     // an alert shown now is seen
    };

    virtual ~AlertPresenter() = default;

    virtual Screen screen() const = 0;
    // An alert with the title, the message and an "OK" button; gone runs when it is answered and again when it
    // goes with its screen.
    virtual void showAlert(const QString& title, const QString& message, std::function<void()> gone) = 0;
};
