/*
 * Logs a person in by the name they type. Each keystroke restarts a 0.1 s timer; when it fires, or
 * when editing ends, the name is looked up in the address book and the person found is shown in
 * the disc. performLogin runs on each appearance and from the button. It first tries saved
 * credentials, then logs in with the found user's username, signing up when the login fails
 * without a reach failure. It then refreshes the meetings and follows the "login" segue only if
 * someone is logged in. Messages raised during performLogin are held and released when it returns.
 */
#include "ViewControllers/LoginViewController.h"

#include "Database/Account.h"
#include "Database/MeetingDatabase.h"
#include "Database/SynchronousStep.h"
#include "Helpers/AddressBookHelper.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/User.h"
#include "Platform/Console.h"
#include "Storyboard/StoryboardIdentifiers.h"

#include <QScopeGuard>

#include <optional>

namespace {

constexpr double discDiameter = 100;
// Seconds of silence after the last keystroke before the name is looked up.
constexpr double typingPauseSeconds = 0.1;

}  // namespace

LoginViewController::LoginViewController(QObject* parent)
    : TovraViewController(parent)
{
}

LoginViewController::~LoginViewController()
{
    // A pending look-up must not reach a screen that is gone.
    if (m_timer)
        m_timer->invalidate();
}

void LoginViewController::setProfileView(ProfileView* view)
{
    m_profileView = view;
    // The diameter is set as soon as the view is assigned, before any user is shown in it.
    if (view)
        view->setDiameter(discDiameter);
}

void LoginViewController::setUser(const std::shared_ptr<User>& user)
{
    m_user = user;
    if (!m_profileView)
        return;
    if (user) {
        m_profileView->setUser(user);
    } else {
        auto nobody = std::make_shared<User>();
        nobody->setFirstName(QStringLiteral("?"));
        m_profileView->setUser(nobody);
    }
}

void LoginViewController::viewDidLoad()
{
    TovraViewController::viewDidLoad();
    if (m_nameTextField) {
        m_nameTextField->setDelegate(this);
        m_nameTextField->becomeFirstResponder();
    }
}

bool LoginViewController::textFieldShouldChangeCharacters(ui::TextField*, const ui::TextRange&, const QString&)
{
    // Every keystroke restarts the pause, so the look-up runs once, 0.1 s after the last one.
    restartHintTimer();
    return true;
}

void LoginViewController::restartHintTimer()
{
    // The previous timer is cancelled, so only the newest one fires.
    if (m_timer)
        m_timer->invalidate();
    m_timer = ui::Timer::scheduledTimer(
        typingPauseSeconds, false, [this](ui::Timer& timer) { getHints(timer); },
        QVariant::fromValue<QObject*>(m_nameTextField.data()));
}

void LoginViewController::getHints(ui::Timer&)
{
    lookUpTypedName();
}

void LoginViewController::viewDidAppear(bool animated)
{
    TovraViewController::viewDidAppear(animated);
    // Each appearance attempts the log-in by itself, saved credentials first, without the button.
    performLogin();
}

void LoginViewController::textFieldDidEndEditing(ui::TextField*)
{
    lookUpTypedName();
}

bool LoginViewController::textFieldShouldReturn(ui::TextField*)
{
    view()->endEditing(true);
    return false;
}

bool LoginViewController::shouldPerformSegue(const QString& identifier, QObject* sender)
{
    // All other segues are left to the base class.
    if (identifier == segue::login)
        return Account::isLoggedIn();
    return TovraViewController::shouldPerformSegue(identifier, sender);
}

void LoginViewController::lookUpTypedName()
{
    // A missing field counts as an empty name, which clears the disc.
    const QString text = m_nameTextField ? m_nameTextField->text() : QString();
    if (text.isEmpty())
        setUser(nullptr);
    else
        setUser(AddressBookHelper::userForName(text, [screen = QPointer<LoginViewController>(this)] {
            // Once the contacts may be read, the name typed by then finds its person.
            if (screen)
                screen->lookUpTypedName();
        }));
}

void LoginViewController::loginPressed()
{
    // The name is looked up again so the log-in uses what the field holds now, not the result of
    // the last timed look-up.
    lookUpTypedName();
    if (!m_user)
        AddressBookHelper::showMessage(QStringLiteral("No contacts were found matching the given name."));
    else
        performLogin();
}

void LoginViewController::performLogin()
{
    // The whole log-in waits at most one step's time for the backend.
    const SynchronousStep step;
    // A message of the log-in shows once the move to the tabs has begun, rather than stopping it.
    AddressBookHelper::holdMessages();
    const auto showMessages = qScopeGuard([] { AddressBookHelper::releaseMessages(); });
    // Starts true, so saved credentials, a password log-in and an unreachable backend all reach
    // the final check, which then rests only on Account::isLoggedIn.
    bool signedUp = true;
    if (Account::loginWithSavedCredentials()) {
        platform::console("Logged in with keychain.");
    } else {
        // With nobody found, or no username, it returns before the refresh; the scope guard still
        // releases the held messages.
        if (!m_user || !m_user->username())
            return;
        const QString username = *m_user->username();
        // The same Account::accountPassword is used for logging in and for signing up.
        if (Account::login(username, Account::accountPassword())) {
            platform::console("Logged in with password.");
        } else if (Account::lastLoginFailedToReachBackend()) {
            // Nobody refused the name, so there is no account to make for it.
            platform::console("Unable to reach the server to log in (" + username + ")");
            AddressBookHelper::showMessage(
                QStringLiteral("The server cannot be reached, so you cannot log in now. Try again when it answers."));
        } else {
            signedUp = signUpNewUser(username, Account::accountPassword());
            // The username is stored whether or not the sign-up succeeded.
            CurrentUser::setUsername(username);
        }
    }
    platform::console("performing login...");
    // Every path that gets this far refreshes the meetings, even when nobody ended up logged in.
    MeetingDatabase::refreshAll();
    // A failed sign-up signs nobody in, whatever session the store still holds.
    if (signedUp && shouldPerformSegue(segue::login, this))
        performSegue(segue::login, this);
}

bool LoginViewController::signUpNewUser(const QString& username, const QString& password)
{
    backend::User user;
    user.setUsername(username);
    user.setPassword(password);
    std::optional<backend::Error> error;
    if (user.signUp(error)) {
        // A sign-up counts only if the log-in right after it succeeds; a created account that
        // fails to log in returns false.
        const bool loggedIn = Account::login(username, password);
        platform::console("Created new account (" + username + ")");
        return loggedIn;
    }
    platform::console("Unable to sign up new user (" + username + ")");
    return false;
}
