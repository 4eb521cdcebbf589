#pragma once

#include "Platform/UI/Storyboard.h"

// The initial scene: the window's root navigation controller, with the log-in screen as its first screen.
class RootNavigationScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    RootNavigationScene() = delete;
};
