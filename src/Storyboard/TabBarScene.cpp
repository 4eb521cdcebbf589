/*
 * Registers the tab bar controller and one navigation controller per tab. When the tab bar is
 * made, its setUp instantiates the three navigation scenes in dashboard, upcoming, organizing
 * order. Each of those in turn instantiates its first screen through the board and titles its tab
 * item, so one instantiation builds the whole tab tree.
 */
#include "Storyboard/TabBarScene.h"

#include "Platform/UI/Image.h"
#include "Platform/UI/TabBarItem.h"
#include "Storyboard/MainTabBarController.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/TovraNavigationController.h"
#include "ViewControllers/UpcomingNavigationController.h"

#include <functional>

namespace {

// A tab's navigation controller with the tab's first screen and its item.
ui::Storyboard::Scene tabScene(std::function<TovraNavigationController*()> make, const QString& rootScene,
                               const QString& title, const QString& imageName)
{
    ui::Storyboard::Scene tab;
    // The factory's return type forces every make to yield a TovraNavigationController, which the
    // static_cast in setUp relies on. The upcoming tab passes a lambda returning
    // UpcomingNavigationController, which converts to that type.
    tab.make = std::move(make);
    tab.setUp = [rootScene, title, imageName](ui::ViewController& controller, ui::Storyboard& board) {
        auto& navigation = static_cast<TovraNavigationController&>(controller);
        navigation.setViewControllers({board.instantiateViewController(rootScene)});
        navigation.tabBarItem()->setTitle(title);
        // Only the upcoming tab passes an image name; the empty QString given for the other two
        // leaves their items without an image.
        if (!imageName.isEmpty())
            navigation.tabBarItem()->setImage(ui::Image::named(imageName));
    };
    return tab;
}

}  // namespace

void TabBarScene::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene tabs;
    tabs.make = [] { return new MainTabBarController; };
    tabs.setUp = [](ui::ViewController& controller, ui::Storyboard& board) {
        // This list order sets the tab indexes.
        static_cast<MainTabBarController&>(controller).setViewControllers(
            {board.instantiateViewController(scene::dashboardNavigationController),
             board.instantiateViewController(scene::upcomingNavigationController),
             board.instantiateViewController(scene::organizingNavigationController)});
    };
    storyboard.addScene(scene::mainTabBarController, std::move(tabs));

    storyboard.addScene(scene::dashboardNavigationController,
                        tabScene([] { return new TovraNavigationController; }, scene::dashboardTableViewController,
                                 QStringLiteral("dashboard"), QString()));
    storyboard.addScene(scene::upcomingNavigationController,
                        tabScene([] { return new UpcomingNavigationController; }, scene::upcomingTableViewController,
                                 QStringLiteral("upcoming"), QStringLiteral("tab_upcoming")));
    storyboard.addScene(scene::organizingNavigationController,
                        tabScene([] { return new TovraNavigationController; },
                                 scene::organizingTableViewController, QStringLiteral("organizing"), QString()));
}
