/*
 * Checks ui::ViewController: lazy view loading, titles passed to the navigation and tab bar items,
 * child moves between parents, and modal presentation and dismissal. RecordingViewController
 * writes its callbacks into a shared log as a name plus the callback, so tests can compare the
 * exact order. The parameterized test presents and dismisses with each modal style inside a shown
 * window. The animation test turns animations on and uses letTransitionsRun to finish transitions,
 * checking that input is held while one runs and that a presentation started meanwhile is refused
 * with a warning.
 */
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TabBarItem.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/Animations.h"
#include "Platform/UI/InputBlocker.h"
#include "Support/ConsoleCapture.h"
#include "Support/LetTransitionsRun.h"
#include "Support/RecordingViewController.h"
#include "Support/TestScreen.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

namespace {

TEST(ViewControllerTest, LoadsItsViewOnFirstUseOnly)
{
    QStringList log;
    RecordingViewController screen("A", &log);
    EXPECT_FALSE(screen.isViewLoaded());
    EXPECT_TRUE(log.isEmpty());

    // The first call loads the view and logs viewDidLoad; the second returns the same view without
    // loading again.
    ui::View* first = screen.view();
    ui::View* second = screen.view();
    EXPECT_TRUE(screen.isViewLoaded());
    EXPECT_EQ(first, second);
    EXPECT_EQ(log, QStringList{"A viewDidLoad"});
}

TEST(ViewControllerTest, TheTitleAlsoTitlesItsItems)
{
    ui::ViewController screen;
    screen.setTitle("Before");
    EXPECT_EQ(screen.navigationItem()->title(), "Before");
    EXPECT_EQ(screen.tabBarItem()->title(), "Before");
    screen.setTitle("After");
    EXPECT_EQ(screen.navigationItem()->title(), "After");
    EXPECT_EQ(screen.tabBarItem()->title(), "After");
}

TEST(ViewControllerTest, ChildrenAreToldWhenTheyMoveBetweenParents)
{
    QStringList log;
    ui::ViewController container;
    container.setObjectName("box");
    auto* child = new RecordingViewController("B", &log);

    // Adding logs only willMoveToParent, and removing logs only didMoveToParent with no parent.
    container.addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), &container);
    EXPECT_EQ(container.childViewControllers(), QList<ui::ViewController*>{child});
    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(container.childViewControllers().isEmpty());
    EXPECT_EQ(log, (QStringList{"B willMoveToParent box", "B didMoveToParent null"}));
    delete child;
}

struct PresentationCase {
    const char* name;
    ui::ViewController::ModalPresentationStyle style;
    QStringList presentLog;
    QStringList dismissLog;
};

class ViewControllerPresentationTest : public ::testing::TestWithParam<PresentationCase> {};

TEST_P(ViewControllerPresentationTest, CallbacksRunInThePlatformsOrder)
{
    const PresentationCase& c = GetParam();
    QStringList log;
    ui::Window window;
    auto* presenter = new RecordingViewController("A", &log);
    window.setRootViewController(presenter);
    window.makeKeyAndVisible();
    // Drops the root's own appearance callbacks so the log starts with the presentation.
    log.clear();

    QPointer<RecordingViewController> presented = new RecordingViewController("B", &log);
    presented->setModalPresentationStyle(c.style);
    bool presentedDone = false;
    presenter->presentViewController(presented, true, [&] { presentedDone = true; });
    // The completion has already run by the time presentViewController returns.
    EXPECT_TRUE(presentedDone);
    EXPECT_EQ(log, c.presentLog);
    EXPECT_EQ(presenter->presentedViewController(), presented);
    EXPECT_EQ(presented->presentingViewController(), presenter);
    EXPECT_TRUE(presented->view()->isVisible());
    EXPECT_EQ(presented->view()->frame(), window.bounds());

    // A screen presents one screen at a time.
    ui::ViewController another;
    // Refused: a presenter that is already showing a screen keeps it.
    presenter->presentViewController(&another, false);
    EXPECT_EQ(presenter->presentedViewController(), presented);

    log.clear();
    bool dismissedDone = false;
    presented->dismissViewController(true, [&] { dismissedDone = true; });
    EXPECT_TRUE(dismissedDone);
    EXPECT_EQ(log, c.dismissLog);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    // After dismissal the presented controller is deleted, which the QPointer sees once the event
    // loop runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return presented.isNull(); }, 1000));
}

TEST(ViewControllerPresentationAnimationTest, APresentationAndADismissalHoldInputAndFurtherPresentationsBack)
{
    TestScreen screen;
    ConsoleCapture console;
    QStringList log;
    ui::Window window;
    auto* presenter = new RecordingViewController("A", &log);
    window.setRootViewController(presenter);
    window.makeKeyAndVisible();
    ui::Animations::setEnabled(true);
    log.clear();

    QPointer<RecordingViewController> presented = new RecordingViewController("B", &log);
    bool presentedDone = false;
    presenter->presentViewController(presented, true, [&] { presentedDone = true; });
    // With animations on, only the will callbacks have run when the call returns; the did
    // callbacks wait for the transition.
    EXPECT_EQ(log, (QStringList{"B viewDidLoad", "A viewWillDisappear", "B viewWillAppear"}));
    EXPECT_TRUE(ui::InputBlocker::isHolding());
    QPointer<ui::ViewController> over = new ui::ViewController;
    // Presenting while a transition runs is refused with a warning, and the refused controller is
    // deleted.
    presented->presentViewController(over, true);
    EXPECT_EQ(console.lines(), QStringList{"warning: ui::ViewController is not presented while a transition runs"});
    EXPECT_EQ(presented->presentedViewController(), nullptr);
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_TRUE(presentedDone);
    EXPECT_TRUE(over.isNull());
    // mid(3) skips the three entries already checked.
    EXPECT_EQ(log.mid(3), (QStringList{"A viewDidDisappear", "B viewDidAppear"}));
    EXPECT_EQ(presented->view()->frame(), window.bounds());

    log.clear();
    bool dismissedDone = false;
    presented->dismissViewController(true, [&] { dismissedDone = true; });
    EXPECT_TRUE(ui::InputBlocker::isHolding());
    EXPECT_FALSE(dismissedDone);
    // The screen stays presented until the dismissal transition ends.
    EXPECT_EQ(presenter->presentedViewController(), presented);
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_TRUE(dismissedDone);
    EXPECT_EQ(log, (QStringList{"B viewWillDisappear", "A viewWillAppear", "B viewDidDisappear", "A viewDidAppear"}));
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    // The input hold is released once the transitions have finished.
    EXPECT_FALSE(ui::InputBlocker::isHolding());
}

// With OverFullScreen the presenter stays shown beneath, so A gets no appearance callbacks. The
// last argument names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Styles, ViewControllerPresentationTest,
    ::testing::Values(
        PresentationCase{"FullScreen", ui::ViewController::ModalPresentationStyle::FullScreen,
                         {"B viewDidLoad", "A viewWillDisappear", "B viewWillAppear", "A viewDidDisappear",
                          "B viewDidAppear"},
                         {"B viewWillDisappear", "A viewWillAppear", "B viewDidDisappear", "A viewDidAppear"}},
        PresentationCase{"OverFullScreen", ui::ViewController::ModalPresentationStyle::OverFullScreen,
                         {"B viewDidLoad", "B viewWillAppear", "B viewDidAppear"},
                         {"B viewWillDisappear", "B viewDidDisappear"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
