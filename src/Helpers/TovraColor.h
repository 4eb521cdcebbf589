#pragma once

#include "Platform/UI/Color.h"

// The application's five named colours. Each is made once, on first use (also when two threads ask at once),
// and the same colour object is given on every use.
class TovraColor {
public:
    static const ui::Color& lightGrey();
    static const ui::Color& grey();
    static const ui::Color& lightBlue();
    static const ui::Color& darkSlate();
    static const ui::Color& red();

    TovraColor() = delete;
};
