/*
 * Tests a tab bar controller over three tabs that record their appearance calls into a shared log.
 * Item titles are set before any tab view loads. The tests check that tab bar items exist before
 * any tab loads, that a tab loads only when first selected, and the order of its appearance calls.
 * They also check hit testing on the bar, how hiding the bar changes content frames, and how item
 * images are tinted and drawn. Separate tests check the frame a view gets when it loads inside
 * containers. Another checks that a bar copies appearance defaults only when it is made.
 */
#include "Platform/UI/Appearance.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TabBarItem.h"
#include "Platform/UI/Window.h"
#include "Support/LetTransitionsRun.h"
#include "Support/RecordingViewController.h"
#include "Support/TestScreen.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

namespace {

// A tab that notes, as its view loads, which tab its tab bar controller has selected.
class IndexReadingTab : public RecordingViewController {
public:
    using RecordingViewController::RecordingViewController;
    // Records the selected index as seen from the tab's own viewDidLoad. -2 means there was no tab
    // bar controller at load, and the initial -1 means the view never loaded.
    void viewDidLoad() override
    {
        RecordingViewController::viewDidLoad();
        indexAtLoad = tabBarController() ? tabBarController()->selectedIndex() : -2;
    }
    int indexAtLoad = -1;
};

// A square image of one colour, 20 wide by default, for checking item tints and drawn pixels.
ui::Image square(QColor colour, int side = 20)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return ui::Image::fromQImage(image);
}

class TabBarControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tabs = new ui::TabBarController;
        tabs->setObjectName("tabs");
        for (int i = 0; i < 3; ++i) {
            screens.append(new IndexReadingTab(QString("T%1").arg(i), &log));
            // Titles go on each tab's item before any view loads, so the bar can show every tab
            // without loading it.
            screens.last()->tabBarItem()->setTitle(QString("Tab %1").arg(i));
        }
        tabs->setViewControllers({screens[0], screens[1], screens[2]});
    }

    TestScreen screen;
    QStringList log;
    ui::Window window;
    ui::TabBarController* tabs = nullptr;
    QList<IndexReadingTab*> screens;
};

TEST_F(TabBarControllerTest, ItemsExistBeforeAnyTabLoadsAndATabLoadsWhenFirstShown)
{
    ASSERT_EQ(tabs->tabBar()->items().size(), 3);
    EXPECT_EQ(tabs->tabBar()->items()[1], screens[1]->tabBarItem());
    for (IndexReadingTab* tab : screens)
        EXPECT_FALSE(tab->isViewLoaded());

    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    // Showing the window loads only the selected first tab. The others wait until they are chosen.
    EXPECT_TRUE(screens[0]->isViewLoaded());
    EXPECT_FALSE(screens[2]->isViewLoaded());
    log.clear();

    tabs->setSelectedIndex(2);
    // By the time T2's viewDidLoad runs, the controller already reports index 2.
    EXPECT_EQ(screens[2]->indexAtLoad, 2);
    // The new tab loads first. Both will-calls come next, outgoing before incoming, and then both
    // did-calls in the same order.
    EXPECT_EQ(log, (QStringList{"T2 viewDidLoad", "T0 viewWillDisappear", "T2 viewWillAppear",
                                "T0 viewDidDisappear", "T2 viewDidAppear"}));
    EXPECT_FALSE(screens[1]->isViewLoaded());
    EXPECT_EQ(screens[2]->tabBarController(), tabs);

    log.clear();
    tabs->setSelectedIndex(0);
    EXPECT_EQ(log, (QStringList{"T2 viewWillDisappear", "T0 viewWillAppear", "T2 viewDidDisappear",
                                "T0 viewDidAppear"}));
}

TEST_F(TabBarControllerTest, TappingAnItemSelectsItsTabAndHidingTheBarGivesItsSpaceAway)
{
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    ui::TabBar* bar = tabs->tabBar();
    // The bar sits along the bottom of the 320 by 480 screen. The tab's view takes the height
    // above it.
    EXPECT_EQ(bar->frame(), QRectF(0, 480 - ui::TabBar::height, 320, ui::TabBar::height));
    EXPECT_EQ(screens[0]->view()->frame(), QRectF(0, 0, 320, 480 - ui::TabBar::height));

    // The slot of item 1 out of 3 across the bar's width. A click at its centre selects tab 1.
    const QRectF second = ui::TabBar::itemRect(1, 3, bar->bounds().size());
    QTest::mouseClick(bar, Qt::LeftButton, {}, second.center().toPoint());
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(bar->selectedItem(), screens[1]->tabBarItem());

    bar->setHidden(true);
    // A hidden bar gives its height back, so the tab's view fills the full 480.
    EXPECT_EQ(screens[1]->view()->frame(), QRectF(0, 0, 320, 480));
    bar->setHidden(false);
    EXPECT_EQ(screens[1]->view()->frame(), QRectF(0, 0, 320, 480 - ui::TabBar::height));
}

TEST_F(TabBarControllerTest, TemplateImagesTakeTheTintAndOriginalImagesKeepTheirColours)
{
    ui::TabBarItem* plain = screens[0]->tabBarItem();
    ui::TabBarItem* badge = screens[1]->tabBarItem();
    // An image left in the default mode takes the bar's tint. AlwaysOriginal images keep their own
    // colours, so no tint is reported for them.
    plain->setImage(square(Qt::black));
    badge->setImage(square(Qt::red).withRenderingMode(ui::Image::RenderingMode::AlwaysOriginal));
    badge->setSelectedImage(square(Qt::green).withRenderingMode(ui::Image::RenderingMode::AlwaysOriginal));
    ui::TabBar* bar = tabs->tabBar();
    bar->setTintColor(ui::Color::red());

    EXPECT_EQ(bar->shownTint(0), ui::Color::red());
    EXPECT_EQ(bar->shownTint(1), std::nullopt);
    EXPECT_EQ(bar->shownImage(1), badge->image());
    tabs->setSelectedIndex(1);
    // Once tab 1 is selected, tab 0 is unselected and shows the unselected tint. Tab 1 shows its
    // selected image.
    EXPECT_EQ(bar->shownTint(0), bar->unselectedItemTintColor());
    EXPECT_EQ(bar->shownImage(1), badge->selectedImage());

    // Drawn: the selected original image shows green at the centre of its slot.
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    // The bar is sized to 320 by its height so the slot worked out here matches the one drawn.
    bar->resize(320, int(ui::TabBar::height));
    const QImage shot = bar->grab().toImage();
    const QRectF slot = ui::TabBar::itemRect(1, 3, bar->bounds().size());
    const QRectF imageRect = ui::TabBar::imageRect(slot, QSizeF(20, 20), true);
    // grab works in device pixels, so the centre, given in logical coordinates, is scaled by the
    // device pixel ratio.
    const QColor drawn = shot.pixelColor((imageRect.center() * shot.devicePixelRatio()).toPoint());
    EXPECT_EQ(drawn, QColor(Qt::green));
}

// A screen that notes the size its view has when it loads, as screens that lay out in viewDidLoad need it.
class FrameReadingScreen : public ui::ViewController {
public:
    // Records the frame its view has at load time.
    void viewDidLoad() override { frameAtLoad = view()->frame(); }
    QRectF frameAtLoad;
};

TEST(ContainerFrameTest, AViewLoadsWithTheFrameItsContainerWillGiveIt)
{
    TestScreen screen;
    auto* first = new FrameReadingScreen;
    auto* navigation = new ui::NavigationController(first);
    auto* tabs = new ui::TabBarController;
    tabs->setViewControllers({navigation});
    ui::Window window;
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    // Inside a navigation controller inside a tab bar controller, content starts below the
    // navigation bar. It ends above the tab bar: the height is 480 minus both bar heights.
    const QRectF content(0, ui::NavigationBar::height, 320, 480 - ui::NavigationBar::height - ui::TabBar::height);
    EXPECT_EQ(first->frameAtLoad, content);

    auto* pushed = new FrameReadingScreen;
    navigation->pushViewController(pushed, false);
    ASSERT_TRUE(letTransitionsRun());
    // A screen pushed later gets the same frame when it loads, and it can reach the tab bar
    // controller through the navigation controller.
    EXPECT_EQ(pushed->frameAtLoad, content);
    EXPECT_EQ(pushed->tabBarController(), tabs);

    // With the tab bar hidden, the screen reaches down into its space.
    tabs->tabBar()->setHidden(true);
    EXPECT_EQ(pushed->view()->frame(), QRectF(0, ui::NavigationBar::height, 320, 480 - ui::NavigationBar::height));

    // A screen in no container loads with the full 320 by 480 screen.
    FrameReadingScreen alone;
    alone.loadViewIfNeeded();
    EXPECT_EQ(alone.frameAtLoad, QRectF(0, 0, 320, 480));
}

TEST(TabBarTest, ABarTakesTheAppearanceDefaultsOfTheMomentItIsMade)
{
    ui::Appearance::tabBar().barTintColor = ui::Color::white();
    ui::Appearance::tabBar().translucent = false;
    ui::Appearance::tabBar().backgroundImage = ui::Image();
    ui::Appearance::tabBar().shadowImage = square(QColor(151, 151, 151), 1);
    // The bar is made while these appearance defaults are in force. The reset right after must not
    // change it.
    ui::TabBar bar;
    ui::Appearance::reset();

    EXPECT_EQ(bar.displayedBarColor(), ui::Color::white());
    EXPECT_FALSE(bar.isTranslucent());
    EXPECT_TRUE(bar.shadowImage().has_value());
    bar.setFrame(QRectF(0, 0, 320, ui::TabBar::height));
    const QImage shot = bar.grab().toImage();
    // Row 0 shows the 1-pixel grey shadow image, and row 10 shows the white bar colour beneath it.
    EXPECT_EQ(shot.pixelColor(10, 0), QColor(151, 151, 151));
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::white));
    // A bar made after the reset has no shadow image.
    EXPECT_FALSE(ui::TabBar().shadowImage().has_value());
}

}  // namespace
