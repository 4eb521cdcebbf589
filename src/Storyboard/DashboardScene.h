#pragma once

#include "Platform/UI/Storyboard.h"

// The dashboard tab's first screen: its rows, the add button that starts a meeting, and the row of the next
// meeting that opens its summary.
class DashboardScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    DashboardScene() = delete;
};
