/*
 * Starts the application as a person would. The members set up the keychain service, the fresh
 * store, the screen and the console capture before the constructor body runs. The body then clears
 * log-in data, grants contact access, writes two contacts and launches. The accessors go through
 * the delegate's window to the root navigation stack, to its first screen as the log-in screen,
 * and to that screen's profile disc.
 */
#include "Support/LaunchedApplication.h"

#include "CustomViews/ProfileView.h"
#include "Platform/Backend/User.h"
#include "Platform/Contacts/ContactStore.h"
#include "Platform/Keychain/Keychain.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Appearance.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "Storyboard/MainStoryboard.h"
#include "Storyboard/MainTabBarController.h"
#include "Support/ContactCards.h"
#include "Support/PictureData.h"
#include "ViewControllers/LoginViewController.h"

#include <QLineEdit>
#include <QTest>

namespace {

const QString keychainAccount = QStringLiteral("TovraUserAccount");

}  // namespace

// Each username is the digits of the person's number in the address book: "+1 (415) 555-0132"
// gives 14155550132, "+49 30 5550 1847" gives 493055501847.
const LaunchedApplication::Person LaunchedApplication::sofia{QStringLiteral("Sofia Alvarez"),
                                                             QStringLiteral("14155550132")};
const LaunchedApplication::Person LaunchedApplication::jonas{QStringLiteral("Jonas"), QStringLiteral("493055501847")};

LaunchedApplication::LaunchedApplication()
{
    // Removes any stored log-in data before the first launch, so the application starts with
    // nobody remembered.
    platform::Keychain::remove(keychainAccount);
    contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::Authorized);
    ContactCards::write("people.vcf",
                        ContactCards::card("Sofia", "Alvarez", {"+1 (415) 555-0132"}, "launched-sofia")
                            + ContactCards::card("Jonas", "Becker", {"+49 30 5550 1847"}, "launched-jonas",
                                                 pngPicture(QSize(24, 24), Qt::darkGreen)));
    ui::AlertController::clearShownAlerts();
    ui::Application::shared().setDelegate(&m_delegate);
    launch();
}

LaunchedApplication::~LaunchedApplication()
{
    ui::Application::shared().setDelegate(nullptr);
    platform::Keychain::remove(keychainAccount);
    backend::User::logOut();
    ui::Appearance::reset();
    ui::AlertController::clearShownAlerts();
}

void LaunchedApplication::launch()
{
    // Set again here, so a relaunch from a test attaches the delegate once more before the new
    // window is made.
    ui::Application::shared().setDelegate(&m_delegate);
    ui::Application::shared().launch(MainStoryboard::shared().instantiateInitialViewController());
    // The event loop runs after launching, as it does in the application: the window becomes active.
    QTest::qWaitForWindowActive(m_delegate.window());
}

ui::NavigationController* LaunchedApplication::root() const
{
    ui::Window* window = m_delegate.window();
    // Null when no window exists yet or its root is not a navigation controller.
    return window ? qobject_cast<ui::NavigationController*>(window->rootViewController()) : nullptr;
}

LoginViewController* LaunchedApplication::login() const
{
    ui::NavigationController* navigation = root();
    if (!navigation || navigation->viewControllers().isEmpty())
        return nullptr;
    // Also null when the first screen is not a LoginViewController.
    return qobject_cast<LoginViewController*>(navigation->viewControllers().first());
}

bool LaunchedApplication::showsTabs() const
{
    ui::NavigationController* navigation = root();
    return navigation && qobject_cast<MainTabBarController*>(navigation->topViewController());
}

void LaunchedApplication::type(const QString& text)
{
    // Needs login() to be non-null; the keys go to the line edit inside the name field one click
    // at a time.
    QTest::keyClicks(login()->nameTextField()->lineEdit(), text);
}

bool LaunchedApplication::waitForDisc() const
{
    // Polls for up to 2000 ms; false when the disc still has no user by then.
    return QTest::qWaitFor([this] { return login()->profileView()->user() != nullptr; }, 2000);
}

QString LaunchedApplication::discInitials() const
{
    // Initials show as a Label; for a picture the cast fails and the text is empty.
    auto* initials = qobject_cast<ui::Label*>(login()->profileView()->profileView());
    return initials ? initials->text() : QString();
}

bool LaunchedApplication::discShowsPicture() const
{
    ui::View* disc = login()->profileView()->profileView();
    // A picture is recognised by the view's object name alone.
    return disc && disc->objectName() == QStringLiteral("profilePicture");
}
