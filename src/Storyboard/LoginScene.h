#pragma once

#include "Platform/UI/Storyboard.h"

// The log-in screen: the disc of the person found, the name field and the log-in button, with the "Login"
// segue to the tabs.
class LoginScene {
public:
    static void addTo(ui::Storyboard& storyboard);

    LoginScene() = delete;
};
