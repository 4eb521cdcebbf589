#pragma once

#include "ViewControllers/Composer/ComposeMeetingViewController.h"
#include "ViewControllers/TovraTableViewController.h"

#include <QPointer>

#include <optional>

// The base of the composer's four pages: where the page stands among them and the composer that shows it.
// Each page holds the composer's meeting itself and copies its unsaved edits into it through saveModel.
class MeetingComposerTableViewController : public TovraTableViewController {
    Q_OBJECT
public:
    explicit MeetingComposerTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                                QObject* parent = nullptr);

    std::optional<int> pageIndex() const { return m_pageIndex; }
    void setPageIndex(std::optional<int> pageIndex) { m_pageIndex = pageIndex; }

    // Not owned: the composer owns the page view controller, which owns this page.
    ComposeMeetingViewController* meetingDataSource() const { return m_meetingDataSource; }
    void setMeetingDataSource(ComposeMeetingViewController* composer) { m_meetingDataSource = composer; }

    // Copies what the page holds but has not yet written into the composer's meeting; nothing here.
    virtual void saveModel() {}
    // A page leaving the screen keeps its edits.
    void viewWillDisappear(bool animated) override;

private:
    std::optional<int> m_pageIndex;
    QPointer<ComposeMeetingViewController> m_meetingDataSource;
};
