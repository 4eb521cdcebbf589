#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"

#include <optional>

namespace ui {

// Defaults that the application sets once at start-up and that page controls and tab bars read when they are made
// or drawn. Plain stored settings; nothing is pushed to existing controls.
class Appearance {
public:
    struct PageControl {
        Color pageIndicatorTintColor = Color::fromWhite(0.8);
        Color currentPageIndicatorTintColor = Color::gray();
        Color backgroundColor = Color::clear();
    };

    struct TabBar {
        std::optional<Color> barTintColor;
        bool translucent = true;
        // Set (even to an empty image) replaces the bar's own background; none keeps the default.
        std::optional<Image> backgroundImage;
        // Set (even to an empty image) replaces the default hairline at the bar's top edge.
        std::optional<Image> shadowImage;
    };

    static PageControl& pageControl();
    static TabBar& tabBar();
    // Back to the toolkit's own defaults, for tests.
    static void reset();

    Appearance() = delete;
};

}  // namespace ui
