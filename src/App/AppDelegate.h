#pragma once

#include "Platform/UI/ApplicationDelegate.h"

// The application's delegate: configures the backend client and the appearance once launching has finished,
// reloads the meeting lists on the way back to the foreground and signs out when the application ends. The
// window and every screen come from the main storyboard.
class AppDelegate : public ui::ApplicationDelegate {
public:
    AppDelegate() = default;

    bool didFinishLaunching() override;
    void willEnterForeground() override;
    void willTerminate() override;

private:
    static bool setUpServicesAndAppearance();
    static void reloadMeetingsOnForeground();
};
