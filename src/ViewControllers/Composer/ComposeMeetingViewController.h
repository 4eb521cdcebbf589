#pragma once

#include "Model/Meeting.h"
// PageViewController.h reaches its page control without its definition.
#include "Platform/UI/PageViewController.h"
#include "Platform/UI/PageViewControllerDataSource.h"
#include "ViewControllers/TovraViewController.h"

#include <QPointer>
#include <QStringList>

#include <memory>

// The composer of one meeting: four pages side by side (information, talking points, attendees, summary) over
// the one record, which every page edits directly. It hides the tab bar while it shows, saves the record as an
// unsent draft whenever it leaves its navigation stack or the application terminates, and answers "Unwind From
// Saved Meeting".
class ComposeMeetingViewController : public TovraViewController, public ui::PageViewControllerDataSource {
    Q_OBJECT
public:
    explicit ComposeMeetingViewController(QObject* parent = nullptr);

    // The storyboard identifiers of the pages, in page order.
    const QStringList& pageIds() const { return m_pageIds; }
    // None until the view has loaded.
    ui::PageViewController* pageViewController() const { return m_pageViewController; }
    // Never null: a blank meeting until the opener sets the one to compose.
    const std::shared_ptr<Meeting>& meeting() const { return m_meeting; }
    void setMeeting(const std::shared_ptr<Meeting>& meeting) { m_meeting = meeting; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void willMoveToParentViewController(ui::ViewController* parent) override;
    bool shouldPerformSegue(const QString& identifier, QObject* sender) override;
    void prepare(ui::StoryboardSegue& segue, QObject* sender) override;

    ui::ViewController* viewControllerBefore(ui::ViewController* page) override;
    ui::ViewController* viewControllerAfter(ui::ViewController* page) override;
    int presentationCount() override;
    int presentationIndex() override;

private:
    // A new page for the index, set up over the composer's meeting; a plain screen for an index out of range.
    ui::ViewController* viewControllerAtIndex(int index);
    // Lets the page on screen copy its edits into the meeting.
    void saveVisiblePage();
    void applicationWillTerminate();
    void setTabBarHidden(bool hidden);

    const QStringList m_pageIds;
    QPointer<ui::PageViewController> m_pageViewController;
    std::shared_ptr<Meeting> m_meeting;
    bool m_isLeavingStack = false;
};
