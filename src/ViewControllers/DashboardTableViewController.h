#pragma once

#include "Model/Meeting.h"
#include "ViewControllers/TovraTableViewController.h"

#include <memory>

// The dashboard tab: the meeting statistics, the time left until the next accepted meeting, and that meeting's
// row (or a placeholder). From here the summary of that meeting opens, or a new meeting in the composer.
class DashboardTableViewController : public TovraTableViewController {
    Q_OBJECT
public:
    explicit DashboardTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                          QObject* parent = nullptr);
    ~DashboardTableViewController() override;

    // Null when no accepted meeting lies ahead; every assignment reloads the table.
    const std::shared_ptr<Meeting>& nextMeeting() const { return m_nextMeeting; }
    void setNextMeeting(const std::shared_ptr<Meeting>& meeting);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepare(ui::StoryboardSegue& segue, QObject* sender) override;

    int numberOfSections() override;
    int numberOfRows(int section) override;
    ui::TableViewCell* cellForRow(const ui::IndexPath& indexPath) override;

    // The height the statistics row is estimated at before it has been measured.
    static constexpr double estimatedRowHeight = 386;

private:
    std::shared_ptr<Meeting> m_nextMeeting;
};
