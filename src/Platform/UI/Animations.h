#pragma once

namespace ui {

// One switch for every animation of the toolkit (slides, stroke animations). With it off, every animation
// ends at once in its final state, which is what tests want to see.
class Animations {
public:
    static bool enabled();
    static void setEnabled(bool enabled);

    Animations() = delete;
};

}  // namespace ui
