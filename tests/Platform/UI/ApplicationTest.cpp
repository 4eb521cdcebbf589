#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationDelegate.h"
#include "Platform/UI/Window.h"
#include "Support/RecordingViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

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
        ui::Application::shared().launch(new RecordingViewController("Root", &log));
    }
    void TearDown() override { ui::Application::shared().setDelegate(nullptr); }

    QStringList log;
    RecordingDelegate delegate{&log};
};

TEST_F(ApplicationTest, LaunchGivesTheDelegateAPhoneSizedWindowWithTheRootOnScreen)
{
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
};

class ApplicationLifecycleTest : public ApplicationTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(ApplicationLifecycleTest, LeavingAndComingBackAreBackgroundAndForeground)
{
    ui::Window& window = *ui::Application::shared().window();
    QApplication::setActiveWindow(&window);
    log.clear();
    GetParam().leave(window);
    EXPECT_EQ(log, (QStringList{"willResignActive", "didEnterBackground"}));
    EXPECT_EQ(ui::Application::shared().state(), ui::Application::State::Background);

    log.clear();
    GetParam().comeBack(window);
    EXPECT_EQ(log, (QStringList{"willEnterForeground", "didBecomeActive"}));
    EXPECT_EQ(ui::Application::shared().state(), ui::Application::State::Active);

    log.clear();
    window.close();
    ui::Application::shared().terminate();
    EXPECT_EQ(log, QStringList{"willTerminate"});
    EXPECT_EQ(ui::Application::shared().state(), ui::Application::State::Terminated);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, ApplicationLifecycleTest,
    ::testing::Values(LifecycleCase{"Minimise", [](ui::Window& w) { w.showMinimized(); },
                                    [](ui::Window& w) { w.showNormal(); }},
                      LifecycleCase{"Activation", [](ui::Window&) { QApplication::setActiveWindow(nullptr); },
                                    [](ui::Window& w) { QApplication::setActiveWindow(&w); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
