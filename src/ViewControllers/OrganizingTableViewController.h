#pragma once

#include "Database/MeetingDatabase.h"
#include "ViewControllers/TovraTableViewController.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace ui {
class StoryboardSegue;
}

// The screen of both meeting tabs: on the upcoming tab the meetings awaiting the user's response and those the
// user has accepted, on the organizing tab the user's drafts and the sent meetings the user hosts. It reads its
// lists from the meeting store each time it is shown and is where the application's unwind segues return.
class OrganizingTableViewController : public TovraTableViewController {
    Q_OBJECT
public:
    explicit OrganizingTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                           QObject* parent = nullptr);

    void viewDidLoad() override;

    // One list per section; setting them, or changing them in place, reloads the table.
    const MeetingDatabase::MeetingLists& meetings() const { return m_meetings; }
    void setMeetings(const MeetingDatabase::MeetingLists& meetings);
    void modifyMeetings(const std::function<void(MeetingDatabase::MeetingLists&)>& change);
    QStringList headers() const { return m_headers; }

    // The (section, row) of the first listed meeting with the same id, two absent ids matching.
    std::optional<MeetingDatabase::MeetingIndex> indexOfMeeting(const Meeting& meeting) const;

    void viewDidAppear(bool animated) override;

    Q_INVOKABLE void newMeetingComposed(ui::StoryboardSegue* segue);
    Q_INVOKABLE void saveMeeting(ui::StoryboardSegue* segue);
    Q_INVOKABLE void cancelMeeting(ui::StoryboardSegue* segue);
    Q_INVOKABLE void responseSent(ui::StoryboardSegue* segue);

    void didSelectRow(const ui::IndexPath& indexPath) override;
    void prepare(ui::StoryboardSegue& segue, QObject* sender) override;

    int numberOfSections() override;
    ui::View* viewForHeader(int section) override;
    std::optional<double> heightForHeader(int section) override;
    int numberOfRows(int section) override;
    std::optional<double> heightForRow(const ui::IndexPath& indexPath) override;
    ui::TableViewCell* cellForRow(const ui::IndexPath& indexPath) override;
    // The meeting's identifier, so that the focus stays on it when a refresh moves it.
    QString identifierForRow(const ui::IndexPath& indexPath) override;
    bool canEditRow(const ui::IndexPath& indexPath) override;
    void commitEditingStyle(ui::TableViewCell::EditingStyle style, const ui::IndexPath& indexPath) override;

    static constexpr double spacerRowHeight = 16;

private:
    enum class Mode { Upcoming, Organizing };

    bool isSpacerRow(const ui::IndexPath& indexPath) const;
    void reloadMeetingsForSelectedTab();
    // The store's lists for the tab selected now; none without a tab bar or under another tab index.
    std::optional<MeetingDatabase::MeetingLists> storeListsForSelectedTab() const;
    // A refresh replaced the store's lists: the tab on display shows them, keeping its place.
    void storeListsChanged();
    // The back button the pushed screen shows: without a title before the composer, the default otherwise.
    void setEmptyBackButton();
    void setDefaultBackButton();

    MeetingDatabase::MeetingLists m_meetings;
    QStringList m_headers;
    Mode m_mode = Mode::Upcoming;
};
