#include "App/AppDelegate.h"

#include "App/StoreMoveProgress.h"
#include "Database/Account.h"
#include "Database/MeetingDatabase.h"
#include "Helpers/AddressBookHelper.h"
#include "Helpers/TovraColor.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Store.h"
#include "Platform/Console.h"
#include "Platform/Contacts/AddressBookFolder.h"
#include "Platform/UI/Appearance.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

// The pixels per point of the main screen, as an image context of scale 0 takes them.
double mainScreenScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace

bool AppDelegate::didFinishLaunching()
{
    // The address book is read in the background from the start, so the first look-up finds it ready.
    contacts::AddressBookFolder::startReading();
    return setUpServicesAndAppearance();
}

void AppDelegate::willEnterForeground()
{
    reloadMeetingsOnForeground();
}

void AppDelegate::willTerminate()
{
    platform::console("terminating");
    Account::logout();
}

bool AppDelegate::setUpServicesAndAppearance()
{
    backend::Client::enableLocalDatastore();
    backend::Client::setApplicationId(QStringLiteral(TOVRA_APPLICATION_ID), QStringLiteral(TOVRA_CLIENT_KEY));
    MeetingDatabase::indexFoundKeys();
    // A store that cannot be opened is told once, here, rather than only through the failures that follow.
    if (backend::Store::isConfigured()) {
        StoreMoveProgress progress;
        const auto opened = [&progress](qint64 done, qint64 total) { progress.update(done, total); };
        if (const auto problem = backend::Store::open(opened)) {
            platform::console(problem->message());
            AddressBookHelper::showMessage(problem->message());
        }
        // What the opening found damaged and restored, the store has written to the console already.
        if (const QStringList repairs = backend::Store::takeRepairs(); !repairs.isEmpty())
            AddressBookHelper::showMessage(repairs.join("\n\n"));
    }

    ui::Appearance::PageControl& pageControl = ui::Appearance::pageControl();
    pageControl.pageIndicatorTintColor = TovraColor::lightGrey();
    pageControl.currentPageIndicatorTintColor = TovraColor::lightBlue();
    pageControl.backgroundColor = ui::Color::white();

    ui::Appearance::TabBar& tabBar = ui::Appearance::tabBar();
    tabBar.barTintColor = ui::Color::white();
    tabBar.translucent = false;
    tabBar.backgroundImage = ui::Image();
    // A one-point grey line along the bar's top edge in place of the system's shadow.
    const ui::Image shadow = ui::Image::drawn(
        QSizeF(1, 1), [](QPainter& painter) { painter.fillRect(QRectF(0, 0, 1, 1), TovraColor::grey().toQColor()); },
        mainScreenScale());
    if (!shadow.isNull())
        tabBar.shadowImage = shadow;
    return true;
}

void AppDelegate::reloadMeetingsOnForeground()
{
    platform::console("loading meetings while entering foreground");
    if (!CurrentUser::username().isEmpty())
        MeetingDatabase::refreshAll();
}
