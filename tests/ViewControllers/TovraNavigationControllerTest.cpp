/*
 * Checks the bar styling shared by the navigation controller and its upcoming-tab subclass, both
 * built around a root with a plain title. The checks cover the bar's tint and displayed colour,
 * white title and buttons, a light status bar, a logo image as title view, and a pixel of the
 * drawn bar. A separate test shows the bar colour is its own constant, equal in value to dark
 * slate.
 */
#include "Helpers/TovraColor.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Window.h"
#include "Support/TestScreen.h"
#include "ViewControllers/TovraNavigationController.h"
#include "ViewControllers/UpcomingNavigationController.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct NavigationCase {
    const char* name;
    // Builds the controller under test around the given root, so one test body covers both
    // classes.
    std::function<TovraNavigationController*(ui::ViewController* root)> make;
};

class TovraNavigationControllerTest : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(TovraNavigationControllerTest, StylesItsBarDarkWithWhiteTitleAndButtons)
{
    TestScreen screen;
    auto* root = new ui::ViewController;
    root->navigationItem()->setTitle("Title");
    TovraNavigationController* navigation = GetParam().make(root);
    ui::Window window;
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();

    ui::NavigationBar* bar = navigation->navigationBar();
    EXPECT_EQ(bar->barTintColor(), TovraNavigationController::navigationBarColor());
    EXPECT_EQ(bar->displayedBarColor(), TovraColor::darkSlate());
    // Only the text colour is set in the title attributes; the second field is left empty.
    EXPECT_EQ(bar->titleTextAttributes(), (ui::NavigationBar::TextAttributes{ui::Color::white(), std::nullopt}));
    EXPECT_EQ(bar->titleLabel()->textColor(), ui::Color::white());
    EXPECT_EQ(bar->tintColor(), ui::Color::white());
    EXPECT_EQ(navigation->preferredStatusBarStyle(), ui::ViewController::StatusBarStyle::LightContent);
    // The logo is read from the navigation controller's own item, not from the root's.
    auto* logo = qobject_cast<ui::ImageView*>(navigation->navigationItem()->titleView());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->image().name(), "logo");

    // Drawn: the bar shows in the slate colour.
    const QImage shot = bar->grab().toImage();
    // Grabbing the bar checks the colour is actually drawn, not only set; the pixel sits near the
    // top-left corner, inside the bar.
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(44, 62, 80));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, TovraNavigationControllerTest,
    ::testing::Values(NavigationCase{"Tovra", [](ui::ViewController* root) { return new TovraNavigationController(root); }},
                      NavigationCase{"Upcoming",
                                     [](ui::ViewController* root) { return new UpcomingNavigationController(root); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TovraNavigationBarColorTest, IsOneConstantOfItsOwnWithTheDarkSlateValue)
{
    // Two calls return the same address, so the function hands out one stored object. It is a
    // different object from dark slate but equal in value.
    const ui::Color* first = &TovraNavigationController::navigationBarColor();
    EXPECT_EQ(first, &TovraNavigationController::navigationBarColor());
    EXPECT_NE(first, &TovraColor::darkSlate());
    EXPECT_EQ(*first, TovraColor::darkSlate());
}

}  // namespace
