#pragma once

#include "Model/Meeting.h"
#include "ViewControllers/Composer/MeetingComposerTableViewController.h"

#include <memory>

// The composer's last page: the meeting as it stands, read-only, and the send row. Sending makes the host an
// accepted attendee concerned by every talking point, then sends the meeting when it is valid and closes the
// composer.
class MeetingComposerSummaryTableViewController : public MeetingComposerTableViewController {
    Q_OBJECT
public:
    explicit MeetingComposerSummaryTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                                       QObject* parent = nullptr);

    const std::shared_ptr<Meeting>& meeting() const { return m_meeting; }
    void setMeeting(const std::shared_ptr<Meeting>& meeting);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldPerformSegue(const QString& identifier, QObject* sender) override;
    void prepare(ui::StoryboardSegue& segue, QObject* sender) override;

    int numberOfSections() override;
    int numberOfRows(int section) override;
    ui::TableViewCell* cellForRow(const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<Meeting> m_meeting;
};
