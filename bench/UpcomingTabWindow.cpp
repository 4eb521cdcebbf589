/*
 * Builds the storyboard's tab bar controller into the window, shows it, selects the tab at index 1
 * and settles. settle processes pending events and then repaints, so timings taken after it start
 * from a painted window.
 */
#include "UpcomingTabWindow.h"

#include "Storyboard/MainStoryboard.h"
#include "Storyboard/MainTabBarController.h"
#include "Storyboard/StoryboardIdentifiers.h"

#include <QCoreApplication>

namespace {

// The second of the tabs.
constexpr int upcomingTab = 1;

}  // namespace

UpcomingTabWindow::UpcomingTabWindow()
{
    auto* tabs = MainStoryboard::shared().instantiate<MainTabBarController>(scene::mainTabBarController);
    m_window.setRootViewController(tabs);
    m_window.makeKeyAndVisible();
    tabs->setSelectedIndex(upcomingTab);
    settle();
}

void UpcomingTabWindow::settle()
{
    QCoreApplication::processEvents();
    m_window.repaint();
}
