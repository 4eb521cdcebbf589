#pragma once

#include "Platform/UI/Storyboard.h"

// The response screen: the meeting's title and date rows, the talking point rows to tick, the decline row and
// the submit row that returns to the upcoming tab.
class ResponseScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    ResponseScene() = delete;
};
