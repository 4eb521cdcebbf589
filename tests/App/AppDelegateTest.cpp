/*
 * Drives a launched application through LaunchedApplication and checks what the application
 * delegate does across its life. It covers the backend and appearance set up at launch, the
 * starting window and log-in screen, and reloading lists on return to the foreground. It also
 * covers keychain sign-in after a background trip, signing out on window close or on a terminating
 * signal, and reporting an unreadable store. The fixture's helpers act as a person would and clear
 * the captured console, so later checks see only new lines. Several tests call app.launch() again
 * after termination to check what the next start does.
 */
#include "App/AppDelegate.h"

#include "Database/Account.h"
#include "Database/MeetingDatabase.h"
#include "Helpers/TovraColor.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Client.h"
#include "Platform/UI/AlertController.h"
#include "Platform/Keychain/Keychain.h"
#include "Platform/UI/Appearance.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/TabBar.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/Window.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/LaunchedApplication.h"
#include "Support/LetTransitionsRun.h"
#include "ViewControllers/Composer/ComposeMeetingViewController.h"
#include "ViewControllers/Composer/MeetingComposerInformationTableViewController.h"
#include "ViewControllers/LoginViewController.h"
#include "ViewControllers/OrganizingTableViewController.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

class AppDelegateTest : public ::testing::Test {
protected:
    // Google Test builds the fixture anew for each test, so each test starts from its own launched
    // application.
    LaunchedApplication app;

    // Types the person's name and logs in with the button, as a person does.
    void logIn(const LaunchedApplication::Person& person)
    {
        app.type(person.typedName);
        app.login()->loginPressed();
        // An ASSERT inside a void helper only returns from logIn; the calling test goes on unless
        // it checks for a fatal failure.
        ASSERT_TRUE(app.showsTabs());
        // Clearing here means the callers' console checks see only what follows the sign-in.
        app.console().clear();
    }
    // Opens the composer from the organizing tab and types a title on its first page, as a person does.
    QPointer<ComposeMeetingViewController> composeTitled(const QString& title)
    {
        auto* tabs = qobject_cast<ui::TabBarController*>(app.root()->topViewController());
        // Index 2 is the organizing tab, whose first screen starts the createMeeting segue.
        tabs->setSelectedIndex(2);
        auto* navigation = qobject_cast<ui::NavigationController*>(tabs->selectedViewController());
        navigation->viewControllers().value(0)->performSegue(segue::createMeeting, nullptr);
        QCoreApplication::processEvents();
        QPointer<ComposeMeetingViewController> composer =
            qobject_cast<ComposeMeetingViewController*>(navigation->topViewController());
        EXPECT_TRUE(backend::Client::waitUntilIdle()) << "the new meeting's identifier arrives";
        auto* information = qobject_cast<MeetingComposerInformationTableViewController*>(
            composer->pageViewController()->viewControllers().value(0));
        // The window is made active so that becomeFirstResponder can give the title field focus
        // and the key clicks reach its line edit.
        app.delegate().window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.delegate().window()));
        information->titleField()->becomeFirstResponder();
        QTest::keyClicks(information->titleField()->lineEdit(), title);
        return composer;
    }
    static bool keychainHoldsLogInData()
    {
        // Only whether the TovraUserAccount entry exists is checked, never its contents.
        return platform::Keychain::load(QStringLiteral("TovraUserAccount")).has_value();
    }
};

TEST_F(AppDelegateTest, LaunchingConfiguresTheBackendAndTheAppearance)
{
    EXPECT_TRUE(backend::Client::isLocalDatastoreEnabled());
    EXPECT_TRUE(backend::Client::isConfigured());

    const ui::Appearance::PageControl& dots = ui::Appearance::pageControl();
    EXPECT_EQ(dots.pageIndicatorTintColor, TovraColor::lightGrey());
    EXPECT_EQ(dots.currentPageIndicatorTintColor, TovraColor::lightBlue());
    EXPECT_EQ(dots.backgroundColor, ui::Color::white());
    // A page control made now must show the white background itself, not only the stored
    // appearance value.
    ui::PageControl pageControl;
    EXPECT_EQ(pageControl.backgroundColor(), ui::Color::white());

    // The tab bar made behind "Login" takes the defaults: white, opaque, no background, a grey one-point line.
    logIn(LaunchedApplication::sofia);
    auto* tabs = qobject_cast<ui::TabBarController*>(app.root()->topViewController());
    ASSERT_NE(tabs, nullptr);
    ui::TabBar* bar = tabs->tabBar();
    EXPECT_EQ(bar->barTintColor(), ui::Color::white());
    EXPECT_FALSE(bar->isTranslucent());
    // A background image is set, but it is an empty one.
    ASSERT_TRUE(bar->backgroundImage().has_value());
    EXPECT_TRUE(bar->backgroundImage()->isNull());
    ASSERT_TRUE(bar->shadowImage().has_value());
    EXPECT_EQ(bar->shadowImage()->size(), QSizeF(1, 1));
    // Drawn at scale 1.0, the one-point line is a single pixel carrying the colour (151, 151,
    // 151).
    const QImage line = bar->shadowImage()->pixmap(1.0).toImage();
    EXPECT_EQ(line.pixelColor(0, 0), QColor(151, 151, 151));
}

TEST_F(AppDelegateTest, TheWindowIsPhoneSizedAndStartsOnTheLogInScreen)
{
    ui::Window* window = app.delegate().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ui::Application::shared().window(), window);
    // The window is 375 by 667 points.
    EXPECT_EQ(window->frame().size(), QSizeF(375, 667));
    ASSERT_NE(app.root(), nullptr);
    EXPECT_EQ(app.root()->storyboardIdentifier(), scene::rootNavigationController);
    ASSERT_NE(app.login(), nullptr);
    EXPECT_EQ(app.root()->topViewController(), app.login());
    EXPECT_TRUE(app.login()->view()->isVisible());
}

// One return to the foreground: the user name set before it, and how many meetings each of the
// attending and hosting lists holds afterwards.
struct ForegroundCase {
    const char* name;
    QString username;
    qsizetype listsAfterwards;
};

class AppDelegateForegroundTest : public AppDelegateTest, public ::testing::WithParamInterface<ForegroundCase> {};

TEST_P(AppDelegateForegroundTest, ReturningToTheForegroundReloadsTheListsOnlyForAUserName)
{
    // NobodyYet sets an empty name and expects both lists at 0; RefusedAttempt sets 15550077 and
    // expects 2 in each.
    CurrentUser::setUsername(GetParam().username);
    ui::Application::shared().enterBackground();
    ui::Application::shared().enterForeground();
    // The loading line is logged in both cases; only the list sizes tell them apart.
    EXPECT_TRUE(app.console().contains("loading meetings while entering foreground"));
    EXPECT_EQ(MeetingDatabase::attendingMeetings().size(), GetParam().listsAfterwards);
    EXPECT_EQ(MeetingDatabase::hostingMeetings().size(), GetParam().listsAfterwards);
}

INSTANTIATE_TEST_SUITE_P(Users, AppDelegateForegroundTest,
                         ::testing::Values(ForegroundCase{"NobodyYet", QString(), 0},
                                           ForegroundCase{"RefusedAttempt", "15550077", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppDelegateTest, AfterABackgroundTripTheKeychainPassesTheLogInScreenWithoutTyping)
{
    logIn(LaunchedApplication::jonas);
    ui::Application::shared().enterBackground();
    ui::Application::shared().enterForeground();
    EXPECT_TRUE(keychainHoldsLogInData());

    // Back on the log-in screen with nobody typed, which signs in by itself each time it is shown.
    app.login()->nameTextField()->setText(QString());
    app.login()->setUser(nullptr);
    app.console().clear();
    // Popping without animation shows the log-in screen again; letTransitionsRun waits for the
    // sign-in that its showing starts.
    app.root()->popToRootViewController(false);
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_TRUE(app.console().contains("Logged in with keychain."));
    EXPECT_TRUE(app.console().contains("performing login..."));
    EXPECT_TRUE(app.showsTabs());
    // Nothing was typed, so the name can only have come from the keychain.
    EXPECT_EQ(CurrentUser::username(), LaunchedApplication::jonas.username);
}

TEST_F(AppDelegateTest, TerminationSignsOutAndTheNextStartWaitsForAName)
{
    logIn(LaunchedApplication::sofia);
    ASSERT_TRUE(keychainHoldsLogInData());
    // Closing the window is what drives the application to Terminated here.
    app.delegate().window()->close();
    EXPECT_EQ(ui::Application::shared().state(), ui::Application::State::Terminated);
    EXPECT_TRUE(app.console().contains("terminating"));
    EXPECT_FALSE(keychainHoldsLogInData());
    EXPECT_FALSE(Account::isLoggedIn());
    // Termination removes the keychain entry and the account's log-in, yet CurrentUser still holds
    // the name.
    EXPECT_EQ(CurrentUser::username(), LaunchedApplication::sofia.username);

    app.console().clear();
    // The relaunch is in the same process; with no keychain entry, the log-in screen stays up and
    // its name field stays empty.
    app.launch();
    EXPECT_FALSE(app.console().contains("Logged in with keychain."));
    EXPECT_FALSE(app.showsTabs());
    EXPECT_TRUE(app.login()->nameTextField()->text().isEmpty());
}

TEST_F(AppDelegateTest, AStoreThatCannotBeOpenedIsToldOnceAtTheStartAndLeftAsItWas)
{
    const QString file = backend::Client::databasePath();
    // The backend is shut down first, so the store file can be overwritten with bytes that are not
    // a database.
    backend::Client::shutdown();
    // Twelve characters repeated 100 times give 1200 bytes.
    const QByteArray garbage = QByteArray("not a store ").repeated(100);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(garbage);
    }
    app.console().clear();
    ui::AlertController::clearShownAlerts();
    app.launch();

    const QString line = "Unable to open the store " + file + ": file is not a database";
    // Exactly one console line, whose text the alert repeats word for word, shows the failure is
    // reported once.
    EXPECT_EQ(app.console().lines(), QStringList({line}));
    const QList<ui::AlertController::Shown> alerts = ui::AlertController::shownAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].title, "Tovra");
    EXPECT_EQ(alerts[0].message, line);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The file is left byte for byte as written: the failed open neither repairs nor replaces it.
    EXPECT_EQ(in.readAll(), garbage);
}

TEST_F(AppDelegateTest, ClosingTheWindowWhileComposingKeepsTheDraftAsBackDoesThenSignsOut)
{
    logIn(LaunchedApplication::sofia);
    QPointer<ComposeMeetingViewController> composer = composeTitled("Offsite");
    // The composer has a backend identifier before anything is typed; the stored draft is looked
    // up by it.
    ASSERT_TRUE(composer && composer->meeting()->id().has_value());
    const QString id = *composer->meeting()->id();
    app.console().clear();

    app.delegate().window()->close();
    EXPECT_EQ(ui::Application::shared().state(), ui::Application::State::Terminated);
    // Saving may still run in the backend after termination, so the check waits for it to go idle.
    ASSERT_TRUE(backend::Client::waitUntilIdle());
    const std::optional<backend::Object> stored = FreshMeetingStore::storedObject(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value("title").value_or(backend::Value()).toText(), "Offsite");
    EXPECT_EQ(stored->value("status").value_or(backend::Value()).toText(), "Unsent");
    EXPECT_EQ(stored->value("host").value_or(backend::Value()).toText(), LaunchedApplication::sofia.username);
    const QStringList lines = app.console().lines();
    // A line naming the draft must come before the terminating line, which shows the draft is kept
    // before termination goes on.
    const qsizetype terminating = lines.indexOf("terminating");
    ASSERT_GE(terminating, 0);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.begin() + terminating,
                            [](const QString& line) { return line.contains("Offsite"); }))
        << "the draft is kept before termination goes on: " << lines.join(" | ").toStdString();
    EXPECT_FALSE(keychainHoldsLogInData());
}

class AppDelegateSignalTest : public AppDelegateTest, public ::testing::WithParamInterface<int> {};

TEST_P(AppDelegateSignalTest, ASignalToEndSignsOutAndTheNextStartWaitsForAName)
{
    logIn(LaunchedApplication::sofia);
    ASSERT_TRUE(keychainHoldsLogInData());
    const int signalNumber = GetParam();
    // Raised from the event loop once exec runs, so the application handles the signal while its
    // loop is live.
    QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
    // Only a guard against a loop that never ends.
    QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
    // exec returns when the signal's handling ends the loop, or after the ten-second guard.
    ui::Application::shared().exec();
    EXPECT_TRUE(app.console().contains("terminating"));
    EXPECT_FALSE(keychainHoldsLogInData());
    EXPECT_FALSE(Account::isLoggedIn());

    app.console().clear();
    app.launch();
    EXPECT_FALSE(app.console().contains("Logged in with keychain."));
    EXPECT_FALSE(app.showsTabs());
}

// SIGTERM, SIGINT and SIGHUP each take the same path; each instance is named by its signal's
// number.
INSTANTIATE_TEST_SUITE_P(Signals, AppDelegateSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
