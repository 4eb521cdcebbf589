#pragma once

#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "Storyboard/MainTabBarController.h"
#include "Support/FreshMeetingStore.h"
#include "Support/TestScreen.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

class OrganizingTableViewController;

// The application's tabs made from the main storyboard and shown in a phone-sized window, over a fresh meeting
// store on a temporary backend with the given user signed in and an empty address book that may be read.
class MeetingTabsHarness {
public:
    // A "Meeting" object as the backend holds it; the talking points in their stored form.
    struct StoredMeeting {
        QString status = QStringLiteral("Sent");
        QString host;
        std::optional<QString> title;
        std::optional<QDateTime> startDate = QDateTime::currentDateTime().addDays(2);
        std::optional<qint64> duration = 30;
        std::optional<QString> location = QStringLiteral("Room 4");
        QStringList attendees;
        QStringList respondedYes;
        QStringList respondedNo;
        QStringList talkingPoints;
    };

    explicit MeetingTabsHarness(const QString& username);
    ~MeetingTabsHarness();
    MeetingTabsHarness(const MeetingTabsHarness&) = delete;
    MeetingTabsHarness& operator=(const MeetingTabsHarness&) = delete;

    // Saves the object, waits, and gives its identifier.
    static QString store(const StoredMeeting& meeting);
    // Fills the store's lists from the backend, as signing in does.
    static void refresh();
    // Puts a person in the user cache, so that the profile views show their initials.
    static void addPerson(const QString& username, const QString& firstName, const QString& lastName);

    MainTabBarController* tabs() const { return m_tabs; }
    ui::NavigationController* navigation(int tabIndex) const;
    // Selects the tab and gives its first screen, laid out.
    OrganizingTableViewController* showTab(int tabIndex);
    // The screen on top of the tab's stack once the toolkit has settled.
    ui::ViewController* top(int tabIndex);
    // Renders the window into the test program's screenshots folder.
    QImage screenshot(const QString& fileName);

private:
    TestScreen m_screen;
    FreshMeetingStore m_store;
    ui::Window m_window;
    MainTabBarController* m_tabs = nullptr;
};
