#pragma once

#include "Platform/UI/Storyboard.h"

// The meeting summary screen: its cells, the edit button, the talking point rows that open the detail screen and
// the host's cancel row.
class MeetingSummaryScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    MeetingSummaryScene() = delete;
};
