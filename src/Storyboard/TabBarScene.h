#pragma once

#include "Platform/UI/Storyboard.h"

// The tabs behind "Login": the tab bar controller and the navigation controller of each of its three tabs
// (dashboard at index 0, upcoming at 1, organizing at 2).
class TabBarScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    TabBarScene() = delete;
};
