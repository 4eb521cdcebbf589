#pragma once

#include "Database/MeetingListsNotifier.h"
#include "Model/Meeting.h"
#include "Platform/UI/BarButtonItem.h"
#include "ViewControllers/TovraTableViewController.h"

#include <QPointer>

#include <memory>

// A sent meeting the user has accepted or hosts: title and duration, date and place, who has accepted and the
// talking points with the people they concern. The host also gets the edit button and a last row to cancel.
class MeetingSummaryTableViewController : public TovraTableViewController {
    Q_OBJECT
public:
    explicit MeetingSummaryTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                               QObject* parent = nullptr);

    void viewDidLoad() override;

    // Never null: a blank meeting until the opener sets the one to show. Setting it settles the edit button and
    // reloads the table.
    const std::shared_ptr<Meeting>& meeting() const { return m_meeting; }
    void setMeeting(const std::shared_ptr<Meeting>& meeting);
    ui::BarButtonItem* editBarButton() const { return m_editBarButton; }
    void setEditBarButton(ui::BarButtonItem* button) { m_editBarButton = button; }

    bool shouldPerformSegue(const QString& identifier, QObject* sender) override;
    void prepare(ui::StoryboardSegue& segue, QObject* sender) override;

    int numberOfSections() override;
    int numberOfRows(int section) override;
    ui::TableViewCell* cellForRow(const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(const ui::IndexPath& indexPath) override;

    // The sections, in order; the cancel row is the host's only.
    enum Section { TitleSection, DateSection, AttendeesSection, TalkingPointsTitleSection, TalkingPointsSection,
                   CancelSection };

private:
    bool isHost() const;
    // A refresh replaced the store's lists.
    void storeListsChanged(const MeetingListsNotifier::Changes& changes);

    std::shared_ptr<Meeting> m_meeting;
    QPointer<ui::BarButtonItem> m_editBarButton;
};
