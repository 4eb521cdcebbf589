/*
 * Sets up the app from the main storyboard's initial controller before each test, with a delegate
 * that holds the window. root is the window's root navigation controller, or null when the root is
 * of another kind. The tests check that the log-in scene starts alone in that stack, and that the
 * login segue leads to three tabs whose roots load only when shown. They also check that the
 * dashboard's statistics row is configured once during the animated slide and that an alert shows
 * over the tabs. TearDown clears the delegate from the shared application.
 */
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Animations.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationDelegate.h"
#include "Platform/UI/TabBarItem.h"
#include "Platform/UI/Window.h"
#include "Storyboard/MainStoryboard.h"
#include "Storyboard/MainTabBarController.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/ConsoleCapture.h"
#include "Support/LetTransitionsRun.h"
#include "Support/TestScreen.h"
#include "ViewControllers/TovraNavigationController.h"
#include "ViewControllers/TovraTableViewController.h"
#include "ViewControllers/TovraViewController.h"
#include "ViewControllers/UpcomingNavigationController.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

class MainStoryboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before launch, so that the window is created for this delegate.
        ui::Application::shared().setDelegate(&delegate);
        ui::Application::shared().launch(MainStoryboard::shared().instantiateInitialViewController());
        root = qobject_cast<TovraNavigationController*>(delegate.window()->rootViewController());
    }
    // The delegate dies with the fixture, so the shared application must not keep pointing at it.
    void TearDown() override { ui::Application::shared().setDelegate(nullptr); }

    // Declared first, so it is built before the delegate and its window and destroyed after them.
    TestScreen screen;
    ui::ApplicationDelegate delegate;
    TovraNavigationController* root = nullptr;
};

TEST_F(MainStoryboardTest, TheWindowStartsOnTheLogInScreenInsideTheRootNavigationController)
{
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->viewControllers().size(), 1);
    ui::ViewController* login = root->topViewController();
    EXPECT_EQ(login->storyboardIdentifier(), scene::loginViewController);
    EXPECT_NE(qobject_cast<TovraViewController*>(login), nullptr);
    EXPECT_TRUE(login->view()->isVisible());
    EXPECT_TRUE(root->navigationBar()->isVisible());
}

TEST_F(MainStoryboardTest, LoginLeadsToTheThreeTabsWithTheUpcomingTabAtIndexOne)
{
    // The log-in scene performs the segue with itself as sender; letTransitionsRun waits for the
    // push to finish.
    root->topViewController()->performSegue(segue::login, root->topViewController());
    ASSERT_TRUE(letTransitionsRun());
    auto* tabs = qobject_cast<MainTabBarController*>(root->topViewController());
    ASSERT_NE(tabs, nullptr);
    // Once the tabs are on top, the root navigation bar is hidden.
    EXPECT_FALSE(root->navigationBar()->isVisible());

    const QList<ui::ViewController*> navigations = tabs->viewControllers();
    ASSERT_EQ(navigations.size(), 3);
    ASSERT_EQ(tabs->tabBar()->items().size(), 3);
    EXPECT_NE(qobject_cast<UpcomingNavigationController*>(navigations[1]), nullptr);
    // The bar's second item is the very item of the second navigation controller, showing the
    // "tab_upcoming" image.
    EXPECT_EQ(tabs->tabBar()->items()[1], navigations[1]->tabBarItem());
    EXPECT_EQ(tabs->tabBar()->items()[1]->image()->name(), "tab_upcoming");

    const QStringList rootScenes{scene::dashboardTableViewController, scene::upcomingTableViewController,
                                 scene::organizingTableViewController};
    for (int i = 0; i < 3; ++i) {
        auto* navigation = qobject_cast<TovraNavigationController*>(navigations[i]);
        ASSERT_NE(navigation, nullptr);
        ui::ViewController* first = navigation->topViewController();
        EXPECT_EQ(first->storyboardIdentifier(), rootScenes[i]);
        EXPECT_NE(qobject_cast<TovraTableViewController*>(first), nullptr);
        EXPECT_EQ(first->tabBarController(), tabs);
        // Only the tab on screen has loaded.
        EXPECT_EQ(first->isViewLoaded(), i == 0);
    }
    // Selecting the second tab loads its root screen.
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(qobject_cast<ui::NavigationController*>(navigations[1])->topViewController()->isViewLoaded());
}

TEST_F(MainStoryboardTest, TheDashboardShownByTheLoginSlideConfiguresItsStatisticsRowOnce)
{
    ConsoleCapture console;
    // With animations on, the tabs come in by the slide, during which the row must be configured
    // once.
    ui::Animations::setEnabled(true);
    root->topViewController()->performSegue(segue::login, nullptr);
    ASSERT_TRUE(letTransitionsRun());
    ASSERT_NE(qobject_cast<MainTabBarController*>(root->topViewController()), nullptr);
    // The row prints the week's slice each time it is configured.
    EXPECT_EQ(console.lines().count(QStringLiteral("[29, 65, 0, 58, 60, 30, 42]")), 1);
}

TEST_F(MainStoryboardTest, AnAlertOnTheLastScreenOfTheRootStackShowsOverTheTabs)
{
    root->topViewController()->performSegue(segue::login, nullptr);
    ASSERT_TRUE(letTransitionsRun());
    // After the login segue this is the tab bar controller.
    ui::ViewController* last = root->viewControllers().last();
    auto* alert = new ui::AlertController("Tovra", "Hello");
    alert->addAction("OK", ui::AlertController::ActionStyle::Default);
    last->presentViewController(alert, true);
    // The alert's message is a label named "alertMessage" found among the window's children.
    auto* message = delegate.window()->findChild<QLabel*>("alertMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    // Choosing the alert's one action succeeds.
    EXPECT_TRUE(alert->chooseAction("OK"));
}

}  // namespace
