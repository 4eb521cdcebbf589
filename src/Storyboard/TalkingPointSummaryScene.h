#pragma once

#include "Platform/UI/Storyboard.h"

// The talking point detail screen: two static rows, the point's text and the people it concerns.
class TalkingPointSummaryScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    TalkingPointSummaryScene() = delete;
};
