/*
 * Hides the root navigation controller's bar while the tabs appear and shows it again when they
 * leave. Each override runs the base class's handler first, and skips the bar change when there is
 * no navigation controller above.
 */
#include "Storyboard/MainTabBarController.h"

#include "Platform/UI/NavigationController.h"

MainTabBarController::MainTabBarController(QObject* parent)
    : ui::TabBarController(parent)
{
}

void MainTabBarController::viewWillAppear(bool animated)
{
    ui::TabBarController::viewWillAppear(animated);
    // animated is passed on, so the bar moves with the screen's own transition.
    if (ui::NavigationController* root = navigationController())
        root->setNavigationBarHidden(true, animated);
}

void MainTabBarController::viewWillDisappear(bool animated)
{
    ui::TabBarController::viewWillDisappear(animated);
    if (ui::NavigationController* root = navigationController())
        root->setNavigationBarHidden(false, animated);
}
