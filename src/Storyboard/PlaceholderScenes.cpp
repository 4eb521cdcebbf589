/*
 * Registers the log-in scene, a plain TovraViewController whose Login segue pushes the tab bar
 * controller. It also registers three bare TovraTableViewController scenes with no layout or
 * segues, for the dashboard and both meeting tabs.
 */
#include "Storyboard/PlaceholderScenes.h"

#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/TovraTableViewController.h"
#include "ViewControllers/TovraViewController.h"

namespace {

ui::Storyboard::Scene tableScene()
{
    ui::Storyboard::Scene placeholder;
    placeholder.make = [] { return new TovraTableViewController; };
    return placeholder;
}

}  // namespace

void PlaceholderScenes::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene login;
    login.make = [] { return new TovraViewController; };
    login.segues = {{segue::login, ui::StoryboardSegue::Kind::Push, scene::mainTabBarController, {}}};
    storyboard.addScene(scene::loginViewController, std::move(login));

    storyboard.addScene(scene::dashboardTableViewController, tableScene());
    storyboard.addScene(scene::upcomingTableViewController, tableScene());
    storyboard.addScene(scene::organizingTableViewController, tableScene());
}
