#pragma once

#include "Platform/UI/Storyboard.h"

// Plain stand-ins for the screens still to come: the log-in screen (with its "Login" segue to the tabs) and the
// first screen of each tab. Each goes when its real scene file comes.
class PlaceholderScenes {
public:
    static void addTo(ui::Storyboard& storyboard);

    PlaceholderScenes() = delete;
};
