#pragma once

#include "Platform/UI/Storyboard.h"

// The first screens of the upcoming and organizing tabs: one meeting tabs screen each, with the list cells, the
// segues to the composer and, on the organizing tab, the add button that creates a meeting.
class MeetingTabsScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    MeetingTabsScene() = delete;
};
