/*
 * Connects the data libraries' display hooks to the application's screens: the alert presenter,
 * the contacts access prompt, the upcoming tab's image setter and the way back to log-in. The
 * constructor installs all four and the destructor clears them. The hooks are static, so a second
 * instance would overwrite them, and destroying either instance would clear them for both.
 */
#include "App/ScreenPresenters.h"

#include "Database/MeetingDatabase.h"
#include "Database/MeetingOutbox.h"
#include "Helpers/AddressBookHelper.h"
#include "Platform/Contacts/ContactStore.h"
#include "Platform/ContactsUI/ContactsAccessPrompt.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarItem.h"
#include "Platform/UI/Window.h"

namespace {

// While unanswered meetings are known, the badge image drawn in its own colours (and plain once selected).
void setUpcomingTabImages(QObject* object, bool unanswered)
{
    // The hook receives a plain QObject; anything other than a tab bar item is ignored.
    auto* item = qobject_cast<ui::TabBarItem*>(object);
    if (!item)
        return;
    if (unanswered) {
        const ui::Image badge = ui::Image::named("tab_upcoming_with_badge");
        item->setImage(badge.withRenderingMode(ui::Image::RenderingMode::AlwaysOriginal));
        item->setSelectedImage(badge);
    } else {
        const ui::Image plain = ui::Image::named("tab_upcoming");
        item->setImage(plain);
        item->setSelectedImage(plain);
    }
}

// The log-in screen is the root of the window's navigation stack.
void returnToLogIn()
{
    ui::Window* window = ui::Application::shared().window();
    // Without a window, or when the root is not a navigation controller, nothing happens.
    if (auto* navigation = window ? qobject_cast<ui::NavigationController*>(window->rootViewController()) : nullptr)
        navigation->popToRootViewController(true);
}

}  // namespace

ScreenPresenters::ScreenPresenters()
{
    // m_alerts is a member, so the pointer handed over stays valid until the destructor clears it.
    AddressBookHelper::setAlertPresenter(&m_alerts);
    contacts::ContactStore::setAccessPrompt(&contacts::ContactsAccessPrompt::ask);
    MeetingDatabase::setUpcomingTabImages(&setUpcomingTabImages);
    MeetingOutbox::setReturnToLogIn(&returnToLogIn);
}

ScreenPresenters::~ScreenPresenters()
{
    // Cleared here, before the members are destroyed, so no library keeps a pointer to m_alerts.
    AddressBookHelper::setAlertPresenter(nullptr);
    contacts::ContactStore::setAccessPrompt({});
    MeetingDatabase::setUpcomingTabImages({});
    MeetingOutbox::setReturnToLogIn({});
}
