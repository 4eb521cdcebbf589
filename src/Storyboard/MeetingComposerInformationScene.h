#pragma once

#include "Platform/UI/Storyboard.h"

// The composer's information page: a static table of the meeting's title, date, duration and location.
class MeetingComposerInformationScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    MeetingComposerInformationScene() = delete;
};
