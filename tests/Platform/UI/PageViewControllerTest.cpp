#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/PageViewController.h"
#include "Platform/UI/PageViewControllerDataSource.h"
#include "Platform/UI/Window.h"
#include "Support/LetTransitionsRun.h"
#include "Support/RecordingViewController.h"
#include "Support/TestScreen.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

namespace {

// Four pages, each made afresh on every request, as the composer makes its pages.
class FourPages : public ui::PageViewControllerDataSource {
public:
    explicit FourPages(QStringList* log) : m_log(log) {}

    RecordingViewController* page(int index)
    {
        ++made;
        auto* page = new RecordingViewController(QString("P%1").arg(index), m_log);
        page->setProperty("index", index);
        return page;
    }
    ui::ViewController* viewControllerBefore(ui::ViewController* page) override
    {
        const int index = page->property("index").toInt();
        return index == 0 ? nullptr : this->page(index - 1);
    }
    ui::ViewController* viewControllerAfter(ui::ViewController* page) override
    {
        const int index = page->property("index").toInt();
        return index == 3 ? nullptr : this->page(index + 1);
    }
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
        pages->setViewControllers({source.page(0)}, ui::PageViewController::NavigationDirection::Forward, true);
        window.setRootViewController(pages);
        window.makeKeyAndVisible();
        log.clear();
    }

    QString shown() const { return pages->viewControllers().value(0)->objectName(); }

    TestScreen screen;
    QStringList log;
    FourPages source{&log};
    ui::Window window;
    ui::PageViewController* pages = nullptr;
};

TEST_F(PageViewControllerTest, PageChangesRunTheCallbacksAndReleaseTheOldPage)
{
    QPointer<ui::ViewController> first = pages->viewControllers().value(0);
    ASSERT_TRUE(pages->showNextPage(true));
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
    EXPECT_EQ(dots->frame(), QRectF(0, 480 - ui::PageViewController::pageControlHeight, 320,
                                    ui::PageViewController::pageControlHeight));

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
    QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(int(dots->bounds().width()) - 10, 18));
    EXPECT_EQ(shown(), "P2");
    EXPECT_EQ(dots->currentPage(), 2);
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
    EXPECT_LT(log.indexOf("P0 viewWillDisappear"), log.indexOf("Root viewWillAppear"));
}

}  // namespace
