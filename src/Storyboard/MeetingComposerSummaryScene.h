#pragma once

#include "Platform/UI/Storyboard.h"

// The composer's summary page with the shared summary rows, its talking points and the send row.
class MeetingComposerSummaryScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    MeetingComposerSummaryScene() = delete;
};
