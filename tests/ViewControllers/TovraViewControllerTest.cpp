/*
 * Tests that the base screens, a plain view controller and table controllers in both styles, put a
 * logo image view in place of a navigation title. The logo must end up in the bar, visible, while
 * the bar's title label stays hidden. A last test checks that a subclass that calls the base
 * `viewDidLoad` still runs its own loading and keeps the logo.
 */
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Window.h"
#include "Support/TestScreen.h"
#include "ViewControllers/TovraTableViewController.h"
#include "ViewControllers/TovraViewController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A screen of the application that runs the base class's viewDidLoad first, as the screens do.
class PlainScreen : public TovraViewController {
public:
    // Calls the base first, as the application's screens do, then sets the flag that proves the
    // override ran.
    void viewDidLoad() override
    {
        TovraViewController::viewDidLoad();
        ranOwnViewDidLoad = true;
    }
    bool ranOwnViewDidLoad = false;
};

class TableScreen : public TovraTableViewController {
public:
    // Zero rows, so the table needs no cells to load.
    int numberOfRows(int) override { return 0; }
};

struct BaseScreenCase {
    const char* name;
    std::function<ui::ViewController*()> make;
};

class TovraBaseScreenTest : public ::testing::TestWithParam<BaseScreenCase> {};

TEST_P(TovraBaseScreenTest, TheLogoStandsInTheNavigationBarInsteadOfATitle)
{
    TestScreen screen;
    ui::ViewController* shown = GetParam().make();
    // The navigation controller takes the screen as its root; showing the window loads it.
    auto* navigation = new ui::NavigationController(shown);
    ui::Window window;
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();

    auto* logo = qobject_cast<ui::ImageView*>(shown->navigationItem()->titleView());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->image().name(), "logo");
    EXPECT_FALSE(logo->image().isNull());
    EXPECT_TRUE(shown->navigationItem()->title().isEmpty());
    // The bar is laid out before the logo's parent and visibility are checked.
    navigation->navigationBar()->layoutIfNeeded();
    EXPECT_EQ(logo->superview(), navigation->navigationBar());
    EXPECT_TRUE(logo->isVisible());
    EXPECT_FALSE(navigation->navigationBar()->titleLabel()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TovraBaseScreenTest,
    ::testing::Values(BaseScreenCase{"Plain", [] { return new PlainScreen; }},
                      BaseScreenCase{"Table", [] { return new TableScreen; }},
                      BaseScreenCase{"TableGrouped", [] { return new TovraTableViewController(ui::TableView::Style::Grouped); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TovraViewControllerTest, ASubclassRunsItsOwnLoadingAfterTheLogo)
{
    PlainScreen screen;
    // Loading without any window or navigation controller still installs the logo as the title
    // view.
    screen.loadViewIfNeeded();
    EXPECT_TRUE(screen.ranOwnViewDidLoad);
    EXPECT_NE(screen.navigationItem()->titleView(), nullptr);
}

}  // namespace
