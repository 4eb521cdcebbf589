#pragma once

#include "Platform/UI/Storyboard.h"

// The talking-point editor, presented in a navigation controller of its own with cancel and save.
class TalkingPointComposerScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    TalkingPointComposerScene() = delete;
};
