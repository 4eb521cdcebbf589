#pragma once

#include "Cells/TalkingPointsTableViewCellDelegate.h"
#include "Model/Meeting.h"
#include "ViewControllers/Composer/MeetingComposerTableViewController.h"

#include <memory>

namespace ui {
class StoryboardSegue;
}

// The composer's second page: the meeting's talking points, each with a remove button, between a title row and
// the row that opens the talking-point editor.
class TalkingPointsTableViewController : public MeetingComposerTableViewController,
                                         public TalkingPointsTableViewCellDelegate {
    Q_OBJECT
public:
    explicit TalkingPointsTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                              QObject* parent = nullptr);

    const std::shared_ptr<Meeting>& meeting() const { return m_meeting; }
    void setMeeting(const std::shared_ptr<Meeting>& meeting);

    void viewDidLoad() override;
    void saveModel() override;

    Q_INVOKABLE void newTalkingPointComposed(ui::StoryboardSegue* segue);
    Q_INVOKABLE void cancelComposeTalkingPoint(ui::StoryboardSegue* segue);

    int numberOfSections() override;
    int numberOfRows(int section) override;
    ui::TableViewCell* cellForRow(const ui::IndexPath& indexPath) override;

    void removeTalkingPoint(int index) override;

private:
    std::shared_ptr<Meeting> m_meeting;
};
