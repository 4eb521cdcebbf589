/*
 * Tests the shared application object: its launch, its lifecycle states and its window. A
 * RecordingDelegate and a RecordingViewController write into the same log, so the tests can check
 * the order of delegate callbacks and view appearance events together. Each case shows how a
 * window change maps to a state and to delegate callbacks. Signals and platform window resizes are
 * also covered. The delegate is a fixture member, so TearDown detaches it before it is destroyed.
 */
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationDelegate.h"
#include "Platform/UI/Window.h"
#include "Support/RecordingViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <functional>

namespace {

class RecordingDelegate : public ui::ApplicationDelegate {
public:
    explicit RecordingDelegate(QStringList* log) : m_log(log) {}
    bool didFinishLaunching() override { return record("didFinishLaunching"); }
    void willResignActive() override { record("willResignActive"); }
    void didEnterBackground() override { record("didEnterBackground"); }
    void willEnterForeground() override { record("willEnterForeground"); }
    void didBecomeActive() override { record("didBecomeActive"); }
    void willTerminate() override { record("willTerminate"); }

private:
    // Returns true, so didFinishLaunching reports a successful launch.
    bool record(const QString& line)
    {
        m_log->append(line);
        return true;
    }
    QStringList* m_log;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::Application::shared().setDelegate(&delegate);
        // The delegate must be set before launch, or it would miss didFinishLaunching.
        ui::Application::shared().launch(new RecordingViewController("Root", &log));
    }
    // The application outlives the fixture, and without this it would keep a pointer to a
    // destroyed delegate.
    void TearDown() override { ui::Application::shared().setDelegate(nullptr); }

    QStringList log;
    // Members are built in declaration order, so `log` already exists when its address is given
    // here.
    RecordingDelegate delegate{&log};
};

TEST_F(ApplicationTest, LaunchGivesTheDelegateAPhoneSizedWindowWithTheRootOnScreen)
{
    // The root's view loads before didFinishLaunching, and didBecomeActive comes last, after the
    // root has appeared.
    EXPECT_EQ(log, (QStringList{"Root viewDidLoad", "didFinishLaunching", "Root viewWillAppear",
                                "Root viewDidAppear", "didBecomeActive"}));
    ui::Window* window = ui::Application::shared().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, delegate.window());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->frame().size(), QSizeF(375, 667));
    EXPECT_EQ(window->rootViewController()->view()->frame(), window->bounds());
    EXPECT_EQ(ui::Application::shared().state(), ui::Application::State::Active);
}

struct LifecycleCase {
    const char* name;
    std::function<void(ui::Window&)> leave;
    std::function<void(ui::Window&)> comeBack;
    QStringList leaving;
    ui::Application::State away;
    QStringList comingBack;
};

const QStringList toBackground{"willResignActive", "didEnterBackground"};
const QStringList toForeground{"willEnterForeground", "didBecomeActive"};

class ApplicationLifecycleTest : public ApplicationTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(ApplicationLifecycleTest, OnlyMinimisingAndHidingAreBackgroundAndForeground)
{
    ui::Window& window = *ui::Application::shared().window();
    // The window is made active first, so each case leaves from the Active state.
    QApplication::setActiveWindow(&window);
    log.clear();
    GetParam().leave(window);
    EXPECT_EQ(log, GetParam().leaving);
    EXPECT_EQ(ui::Application::shared().state(), GetParam().away);

    log.clear();
    GetParam().comeBack(window);
    EXPECT_EQ(log, GetParam().comingBack);
    EXPECT_EQ(ui::Application::shared().state(), ui::Application::State::Active);

    // Once the window is back, closing it and terminating logs willTerminate and nothing else.
    log.clear();
    window.close();
    ui::Application::shared().terminate();
    EXPECT_EQ(log, QStringList{"willTerminate"});
    EXPECT_EQ(ui::Application::shared().state(), ui::Application::State::Terminated);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, ApplicationLifecycleTest,
    ::testing::Values(LifecycleCase{"Minimise", [](ui::Window& w) { w.showMinimized(); },
                                    [](ui::Window& w) { w.showNormal(); }, toBackground,
                                    ui::Application::State::Background, toForeground},
                      LifecycleCase{"Hide", [](ui::Window& w) { w.hide(); }, [](ui::Window& w) { w.show(); },
                                    toBackground, ui::Application::State::Background, toForeground},
                      LifecycleCase{"Activation", [](ui::Window&) { QApplication::setActiveWindow(nullptr); },
                                    [](ui::Window& w) { QApplication::setActiveWindow(&w); },
                                    {"willResignActive"}, ui::Application::State::Inactive, {"didBecomeActive"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicationTest, TheWindowKeepsTheScreensSize)
{
    ui::Window& window = *ui::Application::shared().window();
    // Equal minimum and maximum sizes pin the window to the screen's 375 by 667.
    EXPECT_EQ(window.minimumSize(), QSize(375, 667));
    EXPECT_EQ(window.maximumSize(), QSize(375, 667));
    window.resize(500, 900);
    EXPECT_EQ(window.size(), QSize(375, 667));
    // As a desktop without a window manager does: the platform's window changes size all the same.
    window.windowHandle()->resize(500, 900);
    // The native window is brought back to size asynchronously, so the test waits up to 2 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowHandle()->size() == QSize(375, 667); }, 2000));
    EXPECT_EQ(window.size(), QSize(375, 667));
    EXPECT_EQ(window.frame().size(), QSizeF(375, 667));
}

class ApplicationSignalTest : public ApplicationTest, public ::testing::WithParamInterface<int> {};

TEST_P(ApplicationSignalTest, EndsTheRunningApplicationAsClosingTheWindowDoes)
{
    const int signalNumber = GetParam();
    log.clear();
    // The signal is raised once exec's loop is running, and it has to end that loop as closing the
    // window does.
    QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
    // Only a guard against a loop that never ends.
    QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
    ui::Application::shared().exec();
    EXPECT_EQ(log, QStringList{"willTerminate"});
    EXPECT_EQ(ui::Application::shared().state(), ui::Application::State::Terminated);
    EXPECT_FALSE(ui::Application::shared().window()->isVisible());
}

// Each case is named by its signal number.
INSTANTIATE_TEST_SUITE_P(Desktop, ApplicationSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
