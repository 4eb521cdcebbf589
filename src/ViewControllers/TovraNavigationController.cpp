/*
 * Styles the navigation bar when the view loads: a fixed bar colour, white titles and buttons, the
 * logo as title view, and light status bar content over the dark bar.
 */
#include "ViewControllers/TovraNavigationController.h"

#include "Platform/UI/NavigationItem.h"
#include "ViewControllers/LogoTitleView.h"

TovraNavigationController::TovraNavigationController(QObject* parent)
    : ui::NavigationController(parent)
{
}

TovraNavigationController::TovraNavigationController(ui::ViewController* rootViewController, QObject* parent)
    : ui::NavigationController(rootViewController, parent)
{
}

const ui::Color& TovraNavigationController::navigationBarColor()
{
    // Components on 0 to 255 scaled to 0 to 1, alpha 1; the static makes the colour once and
    // returns the same object on each call.
    static const ui::Color colour(44.0 / 255.0, 62.0 / 255.0, 80.0 / 255.0, 1.0);
    return colour;
}

void TovraNavigationController::viewDidLoad()
{
    ui::NavigationController::viewDidLoad();
    ui::NavigationBar* bar = navigationBar();
    bar->setBarTintColor(navigationBarColor());
    // Only the text colour is given; the second attribute stays unset.
    bar->setTitleTextAttributes({ui::Color::white(), std::nullopt});
    bar->setTintColor(ui::Color::white());
    navigationItem()->setTitleView(LogoTitleView::make());
}

ui::ViewController::StatusBarStyle TovraNavigationController::preferredStatusBarStyle() const
{
    return StatusBarStyle::LightContent;
}
