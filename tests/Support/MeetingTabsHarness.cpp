/*
 * Shows the main tab bar from the storyboard in a window of its own on a 375×667 test screen, over
 * a fresh meeting store signed in as the given user. Tests store "Meeting" objects through store,
 * call refresh, then select tabs and read their screens once transitions and layout have run.
 * screenshot saves what the window shows.
 */
#include "Support/MeetingTabsHarness.h"

#include "Database/MeetingDatabase.h"
#include "Database/UserDatabase.h"
#include "Model/User.h"
#include "Platform/Contacts/ContactStore.h"
#include "Platform/Backend/Value.h"
#include "Storyboard/MainStoryboard.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/LetTransitionsRun.h"
#include "ViewControllers/OrganizingTableViewController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

namespace {

template <class T>
backend::Value valueOf(const std::optional<T>& value)
{
    // An absent optional becomes an empty Value, so the key is still set on the stored object,
    // without a value.
    return value ? backend::Value(*value) : backend::Value();
}

}  // namespace

MeetingTabsHarness::MeetingTabsHarness(const QString& username)
    : m_screen(QSizeF(375, 667))
    , m_store(username)
{
    contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::Authorized);
    m_tabs = MainStoryboard::shared().instantiate<MainTabBarController>(scene::mainTabBarController);
    m_window.setRootViewController(m_tabs);
    m_window.makeKeyAndVisible();
}

MeetingTabsHarness::~MeetingTabsHarness() = default;

QString MeetingTabsHarness::store(const StoredMeeting& meeting)
{
    // Status, host, attendees, responses and talking points are passed as they are; only title,
    // startDate, duration and location may be absent.
    return FreshMeetingStore::storeObject({{"status", meeting.status},
                                           {"host", meeting.host},
                                           {"title", valueOf(meeting.title)},
                                           {"startDate", valueOf(meeting.startDate)},
                                           {"duration", valueOf(meeting.duration)},
                                           {"location", valueOf(meeting.location)},
                                           {"attendees", meeting.attendees},
                                           {"respondedYes", meeting.respondedYes},
                                           {"respondedNo", meeting.respondedNo},
                                           {"talkingPoints", meeting.talkingPoints}});
}

void MeetingTabsHarness::refresh()
{
    MeetingDatabase::refreshAll();
}

void MeetingTabsHarness::addPerson(const QString& username, const QString& firstName, const QString& lastName)
{
    // Added through UserDatabase::addUser rather than stored as a backend object.
    auto user = std::make_shared<User>();
    user->setUsername(username);
    user->setFirstName(firstName);
    user->setLastName(lastName);
    UserDatabase::addUser(user);
}

ui::NavigationController* MeetingTabsHarness::navigation(int tabIndex) const
{
    // value() gives null for an index outside the tabs, and the cast gives null when that tab is
    // not a navigation stack.
    return qobject_cast<ui::NavigationController*>(m_tabs->viewControllers().value(tabIndex));
}

OrganizingTableViewController* MeetingTabsHarness::showTab(int tabIndex)
{
    // The selection's transition and the layout it brings must have run before the stack's first
    // screen is read.
    m_tabs->setSelectedIndex(tabIndex);
    letTransitionsRun();
    m_window.layoutIfNeeded();
    auto* screen = qobject_cast<OrganizingTableViewController*>(navigation(tabIndex)->viewControllers().value(0));
    // A screen of another kind is recorded as a test failure, and null is returned.
    EXPECT_NE(screen, nullptr);
    return screen;
}

ui::ViewController* MeetingTabsHarness::top(int tabIndex)
{
    // Pending pushes or pops finish first, so the top screen is the one a person would see.
    letTransitionsRun();
    m_window.layoutIfNeeded();
    return navigation(tabIndex)->topViewController();
}

QImage MeetingTabsHarness::screenshot(const QString& fileName)
{
    m_window.layoutIfNeeded();
    const QImage shot = m_window.grab().toImage();
    // Saved under screenshots beside the test executable; a failed save counts as a test failure,
    // but the grabbed image is still returned.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + "/" + fileName));
    return shot;
}
