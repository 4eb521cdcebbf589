#pragma once

#include "Platform/UI/Storyboard.h"

// The composer with its save button, and the page view controller that shows its four pages.
class ComposeMeetingScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    ComposeMeetingScene() = delete;
};
