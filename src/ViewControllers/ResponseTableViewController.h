#pragma once

#include "Model/Meeting.h"
#include "ViewControllers/TovraTableViewController.h"

#include <QList>

#include <memory>

// Where an invitee answers a meeting: ticking talking points accepts it and marks them as the user's, the ticked
// decline row declines it. Submitting writes the answer into the shared record and hands it to the store.
class ResponseTableViewController : public TovraTableViewController {
    Q_OBJECT
public:
    explicit ResponseTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                         QObject* parent = nullptr);

    void viewDidLoad() override;

    // Never null: a blank meeting until the opener sets the one to answer. Setting it unticks every point and
    // reloads the table.
    const std::shared_ptr<Meeting>& meeting() const { return m_meeting; }
    void setMeeting(const std::shared_ptr<Meeting>& meeting);
    // One entry per talking point of the meeting; true where ticked.
    const QList<bool>& selectedPoints() const { return m_selectedPoints; }
    // True exactly while no point is ticked.
    bool isDeclineSelected() const { return m_isDeclineSelected; }

    void prepare(ui::StoryboardSegue& segue, QObject* sender) override;

    int numberOfSections() override;
    int numberOfRows(int section) override;
    ui::TableViewCell* cellForRow(const ui::IndexPath& indexPath) override;
    void didSelectRow(const ui::IndexPath& indexPath) override;

    enum Section { TitleSection, DateSection, TalkingPointsTitleSection, TalkingPointsSection, DeclineSection,
                   SubmitSection };

private:
    void untickAllPoints();

    std::shared_ptr<Meeting> m_meeting;
    QList<bool> m_selectedPoints;
    bool m_isDeclineSelected = true;
};
