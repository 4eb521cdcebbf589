/*
 * Keeps one instance of each settings struct as a function-local static created on first use; the
 * accessors return references to these instances.
 */
#include "Platform/UI/Appearance.h"

namespace ui {

namespace {

Appearance::PageControl& pageControlSettings()
{
    static Appearance::PageControl settings;
    return settings;
}

Appearance::TabBar& tabBarSettings()
{
    static Appearance::TabBar settings;
    return settings;
}

}  // namespace

Appearance::PageControl& Appearance::pageControl()
{
    return pageControlSettings();
}

Appearance::TabBar& Appearance::tabBar()
{
    return tabBarSettings();
}

void Appearance::reset()
{
    // Assigned in place, so references taken earlier stay valid and see the defaults.
    pageControlSettings() = PageControl();
    tabBarSettings() = TabBar();
}

}  // namespace ui
