#pragma once

#include "App/WindowAlertPresenter.h"

// What the data libraries ask to be shown, drawn on the application's screens: the alerts, the contacts access
// prompt, the upcoming tab's images and the way back to the log-in screen. Installed while the object lives;
// main() makes one before the first screen, and so does the tests' main().
class ScreenPresenters {
public:
    ScreenPresenters();
    ~ScreenPresenters();
    ScreenPresenters(const ScreenPresenters&) = delete;
    ScreenPresenters& operator=(const ScreenPresenters&) = delete;

private:
    WindowAlertPresenter m_alerts;
};
