#pragma once

#include "Platform/UI/Storyboard.h"

// The composer's attendees page with its rows.
class AttendeesScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    AttendeesScene() = delete;
};
