#pragma once

#include "Platform/UI/Storyboard.h"

// The application's storyboard, built once with every scene and kept for the life of the process. Its initial
// screen is the root navigation controller, whose first screen is the log-in screen.
class MainStoryboard {
public:
    static ui::Storyboard& shared();

    MainStoryboard() = delete;
};
