#pragma once

#include "Platform/UI/Window.h"

// The tabs from the storyboard in a phone-sized window with the upcoming tab on display, as somebody who comes back
// to the application sees them.
class UpcomingTabWindow {
public:
    UpcomingTabWindow();

    // Runs the events waiting, then paints the window.
    void settle();

private:
    ui::Window m_window;
};
