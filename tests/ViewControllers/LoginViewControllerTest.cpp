/*
 * Drives the log-in screen of a launched application. The name field looks up a contact after a
 * typing pause or at once on Return, and shows a disc with initials, a picture or "?". The action
 * button signs up on first use, logs in with a password or saved credentials later, and shows the
 * tabs on success. Each test starts from a fresh LaunchedApplication and tells which path ran from
 * its captured console lines, the list of shown alerts and the account state. Contacts
 * authorization is set per test to reach the denied and prompt paths.
 */
#include "ViewControllers/LoginViewController.h"

#include "Database/Account.h"
#include "Database/MeetingDatabase.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/PasswordHash.h"
#include "Platform/Backend/User.h"
#include "Platform/Contacts/ContactStore.h"
#include "Platform/ContactsUI/ContactsAccessPrompt.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Animations.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/LaunchedApplication.h"
#include "Support/LetTransitionsRun.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTest>

namespace {

using Person = LaunchedApplication::Person;

class LoginViewControllerTest : public ::testing::Test {
protected:
    LaunchedApplication app;

    LoginViewController* login() const { return app.login(); }
    // Counts whole lines equal to the text, not lines that merely contain it.
    qsizetype consoleCount(const QString& line) { return app.console().lines().count(line); }
    static QList<ui::AlertController::Shown> alerts() { return ui::AlertController::shownAlerts(); }

    // Three separate signs that no log-in began: no tabs, no log-in line and no logged-in account.
    void expectStaysWithoutLogin()
    {
        EXPECT_FALSE(app.showsTabs());
        EXPECT_FALSE(app.console().contains("performing login..."));
        EXPECT_FALSE(Account::isLoggedIn());
    }
    // Every console line is checked against the account password; a line that contains it is
    // printed with the failure.
    void expectPasswordNeverLogged()
    {
        for (const QString& line : app.console().lines())
            EXPECT_FALSE(line.contains(Account::accountPassword())) << line.toStdString();
    }
};

TEST_F(LoginViewControllerTest, TheStoryboardMakesTheScreenWithItsOutletsAndTheFieldFocused)
{
    ASSERT_NE(login(), nullptr);
    EXPECT_EQ(login()->storyboardIdentifier(), scene::loginViewController);
    ASSERT_NE(login()->nameTextField(), nullptr);
    ASSERT_NE(login()->profileView(), nullptr);
    ASSERT_NE(login()->actionButton(), nullptr);
    EXPECT_EQ(login()->profileView()->diameter(), 100);
    EXPECT_EQ(login()->nameTextField()->delegate(), login());
    EXPECT_TRUE(login()->nameTextField()->isFirstResponder());
    // Before any typing, no person has been found and no look-up timer is scheduled.
    EXPECT_EQ(login()->user(), nullptr);
    EXPECT_EQ(login()->timer(), nullptr);
}

// One disc case: the typed text, the expected initials (empty when a picture shows, "?" when
// nobody matches) and whether a picture shows.
struct DiscCase {
    const char* name;
    QString typed;
    QString initials;
    bool picture;
};

class LoginDiscTest : public LoginViewControllerTest, public ::testing::WithParamInterface<DiscCase> {};

TEST_P(LoginDiscTest, TypingANameShowsWhomItFinds)
{
    app.type(GetParam().typed);
    ASSERT_TRUE(app.waitForDisc());
    EXPECT_EQ(app.discInitials(), GetParam().initials);
    EXPECT_EQ(app.discShowsPicture(), GetParam().picture);
    // A found user exists exactly when the disc shows something other than "?".
    EXPECT_EQ(login()->user() != nullptr, GetParam().initials != "?");
}

INSTANTIATE_TEST_SUITE_P(
    Names, LoginDiscTest,
    ::testing::Values(DiscCase{"Initials", "sofia alv", "SA", false}, DiscCase{"Photo", "Jonas", "", true},
                      DiscCase{"Nobody", "Zed Nobody", "?", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginViewControllerTest, CharactersTypedWithinTheTypingPauseMakeOneLookUp)
{
    app.type(LaunchedApplication::sofia.typedName);
    // Right after typing, the timer is scheduled but the look-up has not run, so no user is set
    // yet.
    ASSERT_NE(login()->timer(), nullptr);
    EXPECT_TRUE(login()->timer()->isValid());
    EXPECT_EQ(login()->user(), nullptr);
    ASSERT_TRUE(app.waitForDisc());
    EXPECT_EQ(*login()->user()->username(), LaunchedApplication::sofia.username);
    // The one timer alive is spent, so no further look-up can follow.
    EXPECT_FALSE(login()->timer()->isValid());
    // The line printed once per look-up appears once, though several characters were typed.
    EXPECT_EQ(consoleCount("got here!"), 1);
}

TEST_F(LoginViewControllerTest, TheReturnKeyLooksUpAtOnceButDoesNotLogIn)
{
    app.type("Sofia");
    // Return runs the look-up at once, so the user is set without waiting for the timer.
    QTest::keyClick(login()->nameTextField()->lineEdit(), Qt::Key_Return);
    ASSERT_NE(login()->user(), nullptr);
    EXPECT_EQ(app.discInitials(), "SA");
    // Return also gives up the field's focus without pressing the action button.
    EXPECT_FALSE(login()->nameTextField()->isFirstResponder());
    expectStaysWithoutLogin();
}

TEST_F(LoginViewControllerTest, TheKeyboardAloneReachesLogInAndAnswersTheAlert)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return login()->nameTextField()->isFirstResponder(); }, 2000));
    app.type("Zed Nobody");
    // Tab moves focus from the field to the action button, so Return there presses it.
    QTest::keyClick(login()->nameTextField()->lineEdit(), Qt::Key_Tab);
    ASSERT_TRUE(login()->actionButton()->hasFocus());
    QTest::keyClick(login()->actionButton(), Qt::Key_Return);
    ASSERT_EQ(alerts().size(), 1);
    ASSERT_NE(login()->presentedViewController(), nullptr);
    // The alert holds focus, and Return on it dismisses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(login()->presentedViewController(), nullptr);

    login()->nameTextField()->becomeFirstResponder();
    // Control-A selects the field's text so the typing that follows replaces it.
    QTest::keyClick(login()->nameTextField()->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    app.type(LaunchedApplication::sofia.typedName);
    QTest::keyClick(login()->nameTextField()->lineEdit(), Qt::Key_Tab);
    // Space activates the focused button, the second keyboard way of pressing it.
    QTest::keyClick(login()->actionButton(), Qt::Key_Space);
    EXPECT_TRUE(app.showsTabs());
}

TEST_F(LoginViewControllerTest, TheFirstLogInSignsUpAndTheNextLogsInWithThePassword)
{
    const Person& sofia = LaunchedApplication::sofia;
    // Pressed within the typing pause: the final text counts.
    app.type(sofia.typedName);
    login()->actionButton()->sendActions();
    EXPECT_TRUE(app.console().contains("Created new account (" + sofia.username + ")"));
    EXPECT_TRUE(app.console().contains("performing login..."));
    // A first log-in signs up, so the password log-in line must not appear.
    EXPECT_FALSE(app.console().contains("Logged in with password."));
    EXPECT_TRUE(Account::isLoggedIn());
    EXPECT_EQ(CurrentUser::username(), sofia.username);
    EXPECT_EQ(MeetingDatabase::getAttendingMeetings().size(), 2);
    EXPECT_TRUE(app.showsTabs());

    Account::logout();
    app.console().clear();
    // After logging out, a relaunch lands on the log-in screen again.
    app.launch();
    expectStaysWithoutLogin();
    app.type(sofia.typedName);
    // Called directly rather than through the button, and it reaches the same log-in path.
    login()->loginPressed();
    EXPECT_TRUE(app.console().contains("Logged in with password."));
    EXPECT_FALSE(app.console().contains("Created new account (" + sofia.username + ")"));
    EXPECT_TRUE(app.showsTabs());
    expectPasswordNeverLogged();
}

TEST_F(LoginViewControllerTest, ASignUpHashesThePasswordOnceAndItsLogInStillSavesTheCredentials)
{
    const Person& sofia = LaunchedApplication::sofia;
    // The hash counter is global, so the test measures its change: a difference of 1 means sign-up
    // and the log-in after it share one hash.
    const int before = backend::PasswordHash::runs();
    app.type(sofia.typedName);
    login()->loginPressed();
    EXPECT_EQ(backend::PasswordHash::runs() - before, 1);
    const QStringList lines = app.console().lines();
    const qsizetype created = lines.indexOf("Created new account (" + sofia.username + ")");
    ASSERT_GE(created, 0);
    // Comparing indexes checks the order: the log-in line comes after the account was created.
    EXPECT_GT(lines.indexOf("performing login..."), created);
    EXPECT_TRUE(app.showsTabs());

    app.console().clear();
    // Relaunching without logging out logs in from saved credentials, and the password is still
    // never printed.
    app.launch();
    EXPECT_TRUE(app.console().contains("Logged in with keychain."));
    EXPECT_TRUE(app.showsTabs());
    expectPasswordNeverLogged();
}

TEST_F(LoginViewControllerTest, AFailedSignUpKeepsTheNameReloadsTheListsAndStays)
{
    const Person& jonas = LaunchedApplication::jonas;
    // Someone holds the account with another password: the log-in and the sign-up both fail.
    backend::User taken;
    taken.setUsername(jonas.username);
    taken.setPassword("otherpwd");
    std::optional<backend::Error> error;
    ASSERT_TRUE(taken.signUp(error));
    app.console().clear();
    // A session the store still holds is not a way in.
    app.type(jonas.typedName);
    login()->loginPressed();
    EXPECT_TRUE(app.console().contains("Unable to sign up new user (" + jonas.username + ")"));
    EXPECT_FALSE(app.showsTabs());
    // Clears the backend session before relaunching, so the second attempt starts with no session
    // at all.
    backend::User::logOut();
    app.console().clear();
    app.launch();

    app.type(jonas.typedName);
    login()->loginPressed();
    EXPECT_TRUE(app.console().contains("Unable to sign up new user (" + jonas.username + ")"));
    EXPECT_TRUE(app.console().contains("performing login..."));
    EXPECT_EQ(CurrentUser::username(), jonas.username);
    // Even after the failed sign-up, the store's lists were reloaded for the typed username.
    EXPECT_EQ(MeetingDatabase::getHostingMeetings().size(), 2);
    EXPECT_FALSE(app.showsTabs());
    // This failure shows no alert, unlike a name that matches nobody.
    EXPECT_TRUE(alerts().isEmpty());
    expectPasswordNeverLogged();
}

TEST_F(LoginViewControllerTest, NobodyFoundShowsTheAlertAndDoesNotLogIn)
{
    // A blank name would match every contact; it names nobody.
    for (const QString& typed : {QString("Zed Nobody"), QString(), QString("   ")}) {
        SCOPED_TRACE(typed.toStdString());
        // Each pass relaunches; clearing the alerts at the end keeps the count at one per pass.
        app.launch();
        app.type(typed);
        login()->actionButton()->sendActions();
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first().title, "Tovra");
        EXPECT_EQ(alerts().first().message, "No contacts were found matching the given name.");
        EXPECT_EQ(alerts().first().actionTitles, QStringList{"OK"});
        EXPECT_NE(login()->presentedViewController(), nullptr);
        EXPECT_EQ(app.discInitials(), "?");
        expectStaysWithoutLogin();
        ui::AlertController::clearShownAlerts();
    }
}

TEST_F(LoginViewControllerTest, DeniedContactsAccessShowsTheDenialAlert)
{
    contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::Denied);
    app.type("Sofia");
    // No button is pressed: typing alone triggers the look-up, which shows the denial alert.
    ASSERT_TRUE(QTest::qWaitFor([] { return !alerts().isEmpty(); }, 3000));
    const ui::AlertController::Shown shown = alerts().first();
    EXPECT_EQ(shown.title, "Tovra");
    EXPECT_TRUE(shown.message.endsWith("\n\nPlease allow Tovra to access your contacts through the Settings App."))
        << shown.message.toStdString();
    // The message ends with the settings hint and does not start with a newline, so some text
    // precedes the hint.
    EXPECT_FALSE(shown.message.startsWith("\n"));
    EXPECT_NE(login()->presentedViewController(), nullptr);
    EXPECT_EQ(app.discInitials(), "?");
    expectStaysWithoutLogin();
}

TEST_F(LoginViewControllerTest, ANameTypedBeforeTheGrantFindsItsPersonOnceAccessIsGranted)
{
    contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::NotDetermined);
    contacts::ContactStore::setNextPromptAnswer(true);
    // Keys are sent 20 ms apart while access is not yet determined; the prompt is answered yes.
    QTest::keyClicks(login()->nameTextField()->lineEdit(), LaunchedApplication::sofia.typedName, Qt::NoModifier,
                     20);
    // The disc reaches the expected initials only if the look-up runs again once access is
    // granted.
    ASSERT_TRUE(QTest::qWaitFor([this] { return app.discInitials() == "SA"; }, 5000));
    login()->actionButton()->sendActions();
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(app.showsTabs()) << "the first log-in works";
}

TEST_F(LoginViewControllerTest, TypingGoesOnWhereItWasAfterTheContactsPrompt)
{
    contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::NotDetermined);
    ui::TextField* field = login()->nameTextField();
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->isFirstResponder(); }, 2000));
    // One character is enough to raise the contacts prompt.
    QTest::keyClicks(field->lineEdit(), "S", Qt::NoModifier, 20);
    contacts::ContactsAccessPrompt* prompt = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (prompt = field->window()->findChild<contacts::ContactsAccessPrompt*>()) != nullptr; }, 2000));
    // Return is sent only once the prompt takes keys, otherwise it could be lost.
    ASSERT_TRUE(QTest::qWaitFor([prompt] { return prompt->acceptsKeys(); }, 5000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // After the prompt, focus must be back in the field's line edit, so the next characters
    // continue the name.
    ASSERT_EQ(QApplication::focusWidget(), field->lineEdit());
    QTest::keyClicks(QApplication::focusWidget(), "ofia Alvarez", Qt::NoModifier, 20);
    // The field holds the first character and the rest together, so no keystroke was lost around
    // the prompt.
    EXPECT_EQ(field->text(), LaunchedApplication::sofia.typedName);
    ASSERT_TRUE(QTest::qWaitFor([this] { return app.discInitials() == "SA"; }, 5000));
    QTest::keyClick(field->lineEdit(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(app.showsTabs());
}

TEST_F(LoginViewControllerTest, TheLoginSegueWaitsForASignedInBackendUser)
{
    ui::NavigationController* root = app.root();
    // Without a signed-in backend user the log-in segue is refused, while other identifiers are
    // allowed.
    EXPECT_FALSE(login()->shouldPerformSegue(segue::login, nullptr));
    EXPECT_TRUE(login()->shouldPerformSegue(segue::createMeeting, nullptr));
    login()->triggerSegue(segue::login, nullptr);
    // Triggering the refused segue leaves only the log-in screen on the stack.
    EXPECT_EQ(root->viewControllers().size(), 1);

    backend::User someone;
    someone.setUsername("15550100");
    // A backend user signed up with the account password counts as signed in, which makes the
    // segue allowed.
    someone.setPassword(Account::accountPassword());
    std::optional<backend::Error> error;
    ASSERT_TRUE(someone.signUp(error));
    EXPECT_TRUE(login()->shouldPerformSegue(segue::login, nullptr));
    login()->triggerSegue(segue::login, nullptr);
    EXPECT_TRUE(app.showsTabs());
}

}  // namespace

TEST_F(LoginViewControllerTest, AClickThatCameWhileTheLogInRanFindsTheTabsOnTheirWay)
{
    // The second click of a double click reaches the event loop while the log-in still runs.
    ui::Animations::setEnabled(true);
    ui::Button* button = login()->actionButton();
    // On the first tap only, the handler posts a press and a release at the button's centre. This
    // second click is queued while the log-in is still running.
    QObject::connect(button, &ui::Button::tapped, button, [button] {
        const QPointF centre = QRectF(button->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(button, new QMouseEvent(type, centre, button->mapToGlobal(centre),
                                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        }
    }, Qt::SingleShotConnection);
    app.type(LaunchedApplication::sofia.typedName);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(letTransitionsRun());
    // One log-in line and a stack of two screens show the queued click started no second log-in or
    // push.
    EXPECT_EQ(consoleCount("performing login..."), 1);
    ASSERT_EQ(app.root()->viewControllers().size(), 2);
    EXPECT_TRUE(app.showsTabs());
}

TEST_F(LoginViewControllerTest, AMessageOfTheLogInShowsOnTheTabsWithoutStoppingTheMove)
{
    const Person& sofia = LaunchedApplication::sofia;
    // The log-in's first refresh finds a damaged outbox of hers (on the embedded store, keyed by her name alone)
    // and tells of it while the log-in runs.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The outbox name comes from SHA-256 of a newline plus the username. Its 32 bytes make 64 hex
    // characters, and the first 32 of these form the file name.
    const QByteArray key = QCryptographicHash::hash("\n" + sofia.username.toUtf8(), QCryptographicHash::Sha256);
    QFile outbox(folder + "/outbox-" + QString::fromLatin1(key.toHex().left(32)) + ".jsonl");
    ASSERT_TRUE(outbox.open(QIODevice::WriteOnly));
    // An unfinished JSON object, so reading this outbox fails during the log-in's first refresh.
    outbox.write("{\"kind\": \n");
    outbox.close();

    ui::Animations::setEnabled(true);
    app.type(sofia.typedName);
    login()->loginPressed();
    // Animations are on, so the move to the tabs is still running when the alert arrives; the test
    // waits for both.
    EXPECT_TRUE(QTest::qWaitFor([this] { return app.showsTabs() && !alerts().isEmpty(); }, 5000));
    // Turned off again so later checks do not wait on transitions.
    ui::Animations::setEnabled(false);
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_TRUE(alerts()[0].message.startsWith("Some changes not sent yet could not be read"))
        << alerts()[0].message.toStdString();
    EXPECT_TRUE(app.showsTabs());
}
