#pragma once

#include "Platform/UI/Storyboard.h"

// The start date picker, presented in a navigation controller of its own with cancel and done.
class DatePickerScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    DatePickerScene() = delete;
};
