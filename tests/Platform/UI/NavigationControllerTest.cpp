/*
 * Drives a navigation controller inside a window on a test screen. It checks the push and pop
 * callbacks and their order against the calling code, the release of popped screens, and input
 * held back during a slide. It also checks the navigation bar's back, title and side buttons. Each
 * test starts from a stack holding only root A, with the callback log emptied after setup, so the
 * expected logs list only the test's own calls.
 */
#include "Platform/UI/Animations.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/InputBlocker.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Window.h"
#include "Support/ConsoleCapture.h"
#include "Support/LetTransitionsRun.h"
#include "Support/RecordingViewController.h"
#include "Support/TestScreen.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <optional>

namespace {

class NavigationControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        navigation = new ui::NavigationController;
        navigation->setObjectName("nav");
        root = new RecordingViewController("A", &log);
        navigation->setViewControllers({root});
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        // Drops A's load and appear callbacks so that each test's log starts empty.
        log.clear();
    }

    // Declared before the window, so it is constructed before the window and destroyed after it.
    TestScreen screen;
    QStringList log;
    ui::Window window;
    ui::NavigationController* navigation = nullptr;
    RecordingViewController* root = nullptr;
};

TEST_F(NavigationControllerTest, PushAndPopRunTheCallbacksInThePlatformsOrder)
{
    QPointer<RecordingViewController> pushed = new RecordingViewController("B", &log);
    navigation->pushViewController(pushed, true);
    ASSERT_TRUE(letTransitionsRun());
    // B loads and is told it is moving in before any appear or disappear callback. Its
    // didMoveToParent comes last, after both screens have finished appearing or disappearing.
    EXPECT_EQ(log, (QStringList{"B viewDidLoad", "B willMoveToParent nav", "A viewWillDisappear",
                                "B viewWillAppear", "A viewDidDisappear", "B viewDidAppear",
                                "B didMoveToParent nav"}));
    EXPECT_EQ(navigation->topViewController(), pushed);
    EXPECT_EQ(pushed->navigationController(), navigation);
    // The pushed view fills the 320 by 480 screen below the bar.
    EXPECT_EQ(pushed->view()->frame(), QRectF(0, ui::NavigationBar::height, 320, 480 - ui::NavigationBar::height));
    EXPECT_TRUE(pushed->view()->isVisible());
    EXPECT_FALSE(root->view()->isVisible());

    log.clear();
    EXPECT_EQ(navigation->popViewController(true), pushed);
    ASSERT_TRUE(letTransitionsRun());
    // The pop mirrors the push: B hears of its removal first, and its didMoveToParent null comes
    // last.
    EXPECT_EQ(log, (QStringList{"B willMoveToParent null", "B viewWillDisappear", "A viewWillAppear",
                                "B viewDidDisappear", "A viewDidAppear", "B didMoveToParent null"}));
    EXPECT_EQ(navigation->viewControllers(), QList<ui::ViewController*>{root});
    // Released once its move has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pushed.isNull(); }, 1000));
    // With only the root left, a pop does nothing and returns null.
    EXPECT_EQ(navigation->popViewController(true), nullptr);
}

TEST_F(NavigationControllerTest, PopToRootReleasesEveryScreenAboveIt)
{
    QPointer<RecordingViewController> second = new RecordingViewController("B", &log);
    QPointer<RecordingViewController> third = new RecordingViewController("C", &log);
    navigation->pushViewController(second, false);
    navigation->pushViewController(third, false);
    log.clear();

    const QList<ui::ViewController*> popped = navigation->popToRootViewController(false);
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(popped.size(), 2);
    // Only the top screen and the root take part: C disappears and A appears. B, hidden in
    // between, gets no appear callback but is still detached.
    EXPECT_TRUE(log.contains("C viewWillDisappear"));
    EXPECT_TRUE(log.contains("A viewDidAppear"));
    EXPECT_FALSE(log.contains("B viewWillAppear"));
    EXPECT_TRUE(log.contains("B didMoveToParent null"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull() && third.isNull(); }, 1000));
}

TEST_F(NavigationControllerTest, TheSlideEndsInTheSameStateWhenAnimated)
{
    ui::Animations::setEnabled(true);
    auto* pushed = new RecordingViewController("B", &log);
    navigation->pushViewController(pushed, true);
    // Right after an animated push B has not appeared yet; the slide finishes later and leaves the
    // same frame as an unanimated push.
    EXPECT_FALSE(log.contains("B viewDidAppear"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains("B didMoveToParent nav"); }, 2000));
    EXPECT_EQ(pushed->view()->frame().topLeft(), QPointF(0, ui::NavigationBar::height));
    ui::Animations::setEnabled(false);
}

// Runs the same pop with animations off and on.
class NavigationAnimationsTest : public NavigationControllerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NavigationAnimationsTest, APopsCallbacksComeAfterTheCodeThatAskedForIt)
{
    auto* pushed = new RecordingViewController("B", &log);
    navigation->pushViewController(pushed, true);
    ASSERT_TRUE(letTransitionsRun());
    log.clear();
    ui::Animations::setEnabled(GetParam());

    EXPECT_EQ(navigation->popViewController(true), pushed);
    // Marks the moment the pop returns. Only B's willMoveToParent may come before it, the stack is
    // already updated, and every other callback follows.
    log.append("caller goes on");
    EXPECT_EQ(navigation->viewControllers(), QList<ui::ViewController*>{root});
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(log, (QStringList{"B willMoveToParent null", "caller goes on", "B viewWillDisappear", "A viewWillAppear",
                                "B viewDidDisappear", "A viewDidAppear", "B didMoveToParent null"}));
}

INSTANTIATE_TEST_SUITE_P(Animations, NavigationAnimationsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(NavigationControllerTest, WhileAScreenSlidesInInputAndFurtherPushesAreHeldBack)
{
    ConsoleCapture console;
    auto* pushed = new RecordingViewController("B", &log);
    auto* button = new ui::Button(ui::Button::Type::Custom, pushed->view());
    button->setFrame(QRectF(0, 0, 100, 40));
    auto* field = new QLineEdit(pushed->view());
    int taps = 0;
    QObject::connect(button, &ui::Button::tapped, [&] { ++taps; });
    ui::Animations::setEnabled(true);

    navigation->pushViewController(pushed, true);
    QCoreApplication::processEvents();
    // Once events are processed the slide is under way and the input blocker is holding.
    ASSERT_TRUE(ui::InputBlocker::isHolding());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QTest::keyClicks(field, "ab");
    // A second push during the slide is refused with a warning, and the refused controller is
    // released.
    QPointer<RecordingViewController> another = new RecordingViewController("C", &log);
    navigation->pushViewController(another, true);
    EXPECT_EQ(console.lines(), QStringList{"warning: RecordingViewController is not pushed while a transition runs"});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(field->text(), "") << "typed before the input had the focus, the keys wait";
    // Then typing goes on into the text input that has the focus, behind the keys that wait; a Return waits for
    // the end and comes after.
    field->setFocus(Qt::OtherFocusReason);
    QObject::connect(field, &QLineEdit::returnPressed, [&] { log << "return " + field->text(); });
    QTest::keyClicks(field, "cd");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(log.isEmpty() || !log.last().startsWith("return"));

    // Once the slide ends, the held keys reach the field in order, "ab" then "cd", and the held
    // Return fires with the full text.
    ASSERT_TRUE(letTransitionsRun());
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("return abcd"); }, 2000));
    EXPECT_EQ(navigation->viewControllers(), (QList<ui::ViewController*>{root, pushed}));
    EXPECT_TRUE(another.isNull());
    // After the slide input is no longer held, so a click and typing take effect at once.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QTest::keyClicks(field, "ef");
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(field->text(), "abcdef");
    EXPECT_EQ(log.count("return abcd"), 1);
}

// One back-button case: the test's name suffix, the back item title set on the root if any, and
// the title the back button should show.
struct BackButtonCase {
    const char* name;
    std::optional<QString> backItemTitle;
    QString shownTitle;
};

class NavigationBackButtonTest : public NavigationControllerTest,
                                 public ::testing::WithParamInterface<BackButtonCase> {};

TEST_P(NavigationBackButtonTest, TheScreenBelowNamesTheBackButton)
{
    // Without a back item the button shows the default "Back"; an empty title stays empty rather
    // than falling back.
    if (GetParam().backItemTitle)
        root->navigationItem()->setBackBarButtonItem(new ui::BarButtonItem(*GetParam().backItemTitle));
    auto* pushed = new RecordingViewController("B", &log);
    navigation->pushViewController(pushed, false);

    // Layout brings the bar in line with the new top screen before the back button is read.
    navigation->navigationBar()->layoutIfNeeded();
    ui::Button* back = navigation->navigationBar()->backButton();
    ASSERT_TRUE(back->isVisible());
    EXPECT_EQ(back->currentTitle(), GetParam().shownTitle);

    // Tapping back returns to the root at once, and with one screen left the bar shows no back
    // button.
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_FALSE(navigation->navigationBar()->backButton()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Titles, NavigationBackButtonTest,
                         ::testing::Values(BackButtonCase{"NoItem", std::nullopt, "Back"},
                                           BackButtonCase{"EmptyTitle", QString(""), ""},
                                           BackButtonCase{"OwnTitle", QString("Meetings"), "Meetings"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationControllerTest, TheBarShowsTheTopScreensTitleOrTitleViewAndButtons)
{
    ui::NavigationBar* bar = navigation->navigationBar();
    // The bar spans the screen's 320 points across the top.
    EXPECT_EQ(bar->frame(), QRectF(0, 0, 320, ui::NavigationBar::height));
    root->navigationItem()->setTitle("Meetings");
    EXPECT_EQ(bar->titleLabel()->text(), "Meetings");
    EXPECT_TRUE(bar->titleLabel()->isVisible());

    auto* logo = new ui::ImageView;
    logo->setFrame(QRectF(0, 0, 80, 30));
    root->navigationItem()->setTitleView(logo);
    bar->layoutIfNeeded();
    EXPECT_EQ(logo->superview(), bar);
    EXPECT_TRUE(logo->isVisible());
    EXPECT_FALSE(bar->titleLabel()->isVisible());
    // A title view replaces the title label and is centred at half the bar's 320 width.
    EXPECT_DOUBLE_EQ(logo->frame().center().x(), 160);

    int taps = 0;
    auto* edit = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::Edit);
    QObject::connect(edit, &ui::BarButtonItem::triggered, [&] { ++taps; });
    root->navigationItem()->setRightBarButtonItem(edit);
    bar->layoutIfNeeded();
    ui::Button* right = bar->rightButton();
    ASSERT_TRUE(right->isVisible());
    EXPECT_EQ(right->currentTitle(), "Edit");
    QTest::mouseClick(right, Qt::LeftButton, {}, right->rect().center());
    EXPECT_EQ(taps, 1);
    // Clearing the item hides the same button, so the pointer read earlier is still checked.
    root->navigationItem()->setRightBarButtonItem(nullptr);
    EXPECT_FALSE(right->isVisible());

    // The buttons take the bar's tint, whether it comes before or after the items.
    root->navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem("cancel", root));
    bar->setTintColor(ui::Color::white());
    EXPECT_EQ(bar->leftButton()->titleLabel()->textColor(), ui::Color::white());
    root->navigationItem()->setRightBarButtonItem(new ui::BarButtonItem("save", root));
    EXPECT_EQ(right->titleLabel()->textColor(), ui::Color::white());
    // Each sized to show its whole title.
    bar->layoutIfNeeded();
    for (ui::Button* button : {bar->leftButton(), right}) {
        button->layoutIfNeeded();
        EXPECT_GE(button->titleLabel()->frame().width(), button->titleLabel()->sizeThatFits(QSizeF()).width());
    }

    // With the bar hidden, the root view takes the whole 320 by 480 screen.
    navigation->setNavigationBarHidden(true);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(root->view()->frame(), QRectF(0, 0, 320, 480));
}

}  // namespace
