#pragma once

#include "Platform/UI/Storyboard.h"

// The form that adds an attendee by number, presented in a navigation controller of its own.
class AddAttendeeByNumberScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    AddAttendeeByNumberScene() = delete;
};
