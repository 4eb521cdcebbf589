#pragma once

#include "Platform/UI/Storyboard.h"

// The composer's talking points page with its rows.
class TalkingPointsScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    TalkingPointsScene() = delete;
};
