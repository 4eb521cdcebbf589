/*
 * Drives a page view controller fed by a data source that makes a fresh page for each request. It
 * checks the page-change callbacks, the release of old pages, and the page control's count and
 * position. It covers turning pages by drag, tap, keyboard and wheel, and which drags and wheel
 * events an inner scroll strip or text field keeps. It also checks that a page view controller
 * nested in a pushed screen passes appear and disappear callbacks on to its page. Pages are told
 * apart by their object names, P0 to P3.
 */
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/PageViewController.h"
#include "Platform/UI/PageViewControllerDataSource.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "Support/LetTransitionsRun.h"
#include "Support/RecordingViewController.h"
#include "Support/TestScreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

namespace {

// Four pages, each made afresh on every request, as the composer makes its pages.
class FourPages : public ui::PageViewControllerDataSource {
public:
    explicit FourPages(QStringList* log) : m_log(log) {}

    RecordingViewController* page(int index)
    {
        // Counts every page made, so tests can check that only the pages needed were requested.
        ++made;
        auto* page = new RecordingViewController(QString("P%1").arg(index), m_log);
        // The index travels with the page as a dynamic property, which the before and after
        // lookups read back.
        page->setProperty("index", index);
        return page;
    }
    ui::ViewController* viewControllerBefore(ui::ViewController* page) override
    {
        const int index = page->property("index").toInt();
        // At the first page nothing is made, and the same holds at index 3 below, so a move
        // refused at an end leaves made unchanged.
        return index == 0 ? nullptr : this->page(index - 1);
    }
    ui::ViewController* viewControllerAfter(ui::ViewController* page) override
    {
        const int index = page->property("index").toInt();
        return index == 3 ? nullptr : this->page(index + 1);
    }
    // Four pages, matching the bounds used by the before and after lookups.
    int presentationCount() override { return 4; }

    int made = 0;

private:
    QStringList* m_log;
};

class PageViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pages = new ui::PageViewController;
        pages->setObjectName("pages");
        pages->setDataSource(&source);
        // Makes P0, so made is 1 before any test runs.
        pages->setViewControllers({source.page(0)}, ui::PageViewController::NavigationDirection::Forward, true);
        window.setRootViewController(pages);
        window.makeKeyAndVisible();
        log.clear();
    }

    QString shown() const { return pages->viewControllers().value(0)->objectName(); }

    TestScreen screen;
    QStringList log;
    // Declared before the window, so the data source is constructed before it and destroyed after
    // it.
    FourPages source{&log};
    ui::Window window;
    ui::PageViewController* pages = nullptr;
};

TEST_F(PageViewControllerTest, PageChangesRunTheCallbacksAndReleaseTheOldPage)
{
    QPointer<ui::ViewController> first = pages->viewControllers().value(0);
    ASSERT_TRUE(pages->showNextPage(true));
    // Unlike a navigation push, the old page is also told of its removal: P0's willMoveToParent
    // null follows P1's move in, and its didMoveToParent null comes last.
    EXPECT_EQ(log, (QStringList{"P1 viewDidLoad", "P1 willMoveToParent pages", "P0 willMoveToParent null",
                                "P0 viewWillDisappear", "P1 viewWillAppear", "P0 viewDidDisappear",
                                "P1 viewDidAppear", "P1 didMoveToParent pages", "P0 didMoveToParent null"}));
    EXPECT_EQ(shown(), "P1");
    EXPECT_EQ(pages->viewControllers().value(0)->parentViewController(), pages);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 1000));
}

TEST_F(PageViewControllerTest, TheDotsCountThePagesAndNoPageLiesBeyondTheEnds)
{
    ui::PageControl* dots = pages->pageControl();
    ASSERT_NE(dots, nullptr);
    EXPECT_TRUE(dots->isVisible());
    EXPECT_EQ(dots->numberOfPages(), 4);
    EXPECT_EQ(dots->currentPage(), 0);
    // The dots sit in a strip of pageControlHeight along the bottom of the 480-point screen.
    EXPECT_EQ(dots->frame(), QRectF(0, 480 - ui::PageViewController::pageControlHeight, 320,
                                    ui::PageViewController::pageControlHeight));

    // Setup made P0, three forward moves and one back move make four more, and the refused moves
    // at either end make none, giving 5.
    EXPECT_FALSE(pages->showPreviousPage(true));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pages->showNextPage(true));
    EXPECT_FALSE(pages->showNextPage(true));
    EXPECT_EQ(shown(), "P3");
    EXPECT_EQ(dots->currentPage(), 3);
    EXPECT_TRUE(pages->showPreviousPage(true));
    EXPECT_EQ(dots->currentPage(), 2);
    // Each move asked for one new page, and only the pages shown were made.
    EXPECT_EQ(source.made, 5);
}

TEST_F(PageViewControllerTest, ADragSidewaysOrATapBesideTheCurrentDotTurnsThePage)
{
    const QPoint start(250, 200);
    QTest::mousePress(pages->view(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(pages->view(), start - QPoint(step * 40, 0));
    QTest::mouseRelease(pages->view(), Qt::LeftButton, {}, start - QPoint(160, 0));
    EXPECT_EQ(shown(), "P1");

    // A short drag turns nothing.
    QTest::mousePress(pages->view(), Qt::LeftButton, {}, start);
    QTest::mouseMove(pages->view(), start + QPoint(30, 0));
    QTest::mouseRelease(pages->view(), Qt::LeftButton, {}, start + QPoint(30, 0));
    EXPECT_EQ(shown(), "P1");

    ui::PageControl* dots = pages->pageControl();
    // Ten points in from the right edge of the dots is beside the current dot on its right, so the
    // page moves one forward.
    QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(int(dots->bounds().width()) - 10, 18));
    EXPECT_EQ(shown(), "P2");
    EXPECT_EQ(dots->currentPage(), 2);
}

TEST_F(PageViewControllerTest, TabReachesTheDotsAndTheArrowsTurnThePage)
{
    ui::PageControl* dots = pages->pageControl();
    // Tab focus only: the dots take the focus from the keyboard, not from clicks.
    EXPECT_EQ(dots->focusPolicy(), Qt::TabFocus);
    dots->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dots, Qt::Key_Right);
    QTest::keyClick(dots, Qt::Key_Right);
    EXPECT_EQ(shown(), "P2");
    QTest::keyClick(dots, Qt::Key_Left);
    EXPECT_EQ(shown(), "P1");
    EXPECT_EQ(dots->currentPage(), 1);
}

// Drags the widget's content sideways by `distance` (negative: to the left) in steps, as a hand does.
void drag(QWidget* widget, const QPoint& start, int distance)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(widget, start + QPoint(step * distance / 4, 0));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, start + QPoint(distance, 0));
}

TEST_F(PageViewControllerTest, AStripThatCanStillScrollAndATextFieldKeepTheirDrags)
{
    ui::View* page = pages->viewControllers().value(0)->view();
    auto* strip = new ui::ScrollView(QRectF(0, 100, 320, 60));
    strip->setContentSize(QSizeF(480, 60));
    page->addSubview(strip);

    drag(strip, QPoint(250, 30), -160);
    // The strip's content is 480 wide in a 320-wide view, so 160 is its largest offset and the
    // whole drag goes to the strip.
    EXPECT_EQ(strip->contentOffset(), QPointF(160, 0));
    EXPECT_EQ(shown(), "P0");

    // Scrolled to its end, the strip lets the pages have the drag.
    drag(strip, QPoint(250, 30), -160);
    EXPECT_EQ(shown(), "P1");

    ASSERT_TRUE(pages->showPreviousPage(false));
    page = pages->viewControllers().value(0)->view();
    auto* field = new ui::TextField(QRectF(20, 300, 280, 30));
    field->setText("Quarterly planning");
    page->addSubview(field);
    // Dragging across the text selects it instead of turning the page.
    drag(field->lineEdit(), QPoint(270, 15), -240);
    EXPECT_EQ(shown(), "P0");
    EXPECT_TRUE(field->lineEdit()->hasSelectedText());
}

TEST_F(PageViewControllerTest, ASidewaysWheelOverAStripScrollsTheStrip)
{
    auto* strip = new ui::ScrollView(QRectF(0, 100, 320, 60));
    strip->setContentSize(QSizeF(480, 60));
    pages->viewControllers().value(0)->view()->addSubview(strip);
    const auto wheel = [](QWidget* widget, const QPoint& delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(100, 30);
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), delta, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(widget, &event);
    };
    wheel(strip, QPoint(-120, 0), Qt::NoModifier);
    // A 120-unit sideways notch scrolls the strip 30 points; with Shift, a vertical notch scrolls
    // it sideways by the same amount.
    EXPECT_EQ(strip->contentOffset(), QPointF(30, 0));
    wheel(strip, QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_EQ(strip->contentOffset(), QPointF(60, 0));
    EXPECT_EQ(shown(), "P0");
    // Beside the strip the wheel turns the page.
    wheel(pages->view(), QPoint(-120, 0), Qt::NoModifier);
    EXPECT_EQ(shown(), "P1");
}

// A plain screen that shows its pages in a child page view controller, as the composer does.
class PagesHolder : public ui::ViewController {
public:
    explicit PagesHolder(FourPages* source) : m_source(source) {}
    void viewDidLoad() override
    {
        pages = new ui::PageViewController;
        pages->setDataSource(m_source);
        pages->setViewControllers({m_source->page(0)}, ui::PageViewController::NavigationDirection::Forward, true);
        pages->view()->setFrame(view()->bounds());
        // Adds the child in the order containment needs: addChildViewController, then the view,
        // then didMoveToParentViewController.
        addChildViewController(pages);
        view()->addSubview(pages->view());
        pages->didMoveToParentViewController(this);
    }
    ui::PageViewController* pages = nullptr;

private:
    FourPages* m_source;
};

TEST(PageViewControllerInAScreenTest, ThePageAppearsAndDisappearsWithTheScreenHoldingIt)
{
    TestScreen screen;
    QStringList log;
    FourPages source(&log);
    auto* root = new RecordingViewController("Root", &log);
    auto* navigation = new ui::NavigationController(root);
    ui::Window window;
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    log.clear();

    navigation->pushViewController(new PagesHolder(&source), false);
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_TRUE(log.contains("P0 viewWillAppear"));
    EXPECT_TRUE(log.contains("P0 viewDidAppear"));
    log.clear();
    navigation->popViewController(false);
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_TRUE(log.contains("P0 viewWillDisappear"));
    EXPECT_TRUE(log.contains("P0 viewDidDisappear"));
    // The page's disappearance is reported before the screen below starts to appear.
    EXPECT_LT(log.indexOf("P0 viewWillDisappear"), log.indexOf("Root viewWillAppear"));
}

}  // namespace
