/*
 * Runs the four-page meeting composer. The page view controller asks for neighbouring pages, and
 * each one is built fresh from the storyboard with the composer's meeting, its index and the
 * composer as data source. The page on screen copies its edits into the meeting through saveModel,
 * which the composer triggers before every save. The record is saved as an unsent draft on three
 * paths: leaving the navigation stack (flagged in willMoveToParentViewController, acted on in
 * viewDidDisappear), application termination while still in a stack, and the saved-meeting unwind,
 * which proceeds only if that save succeeds. The tab bar is hidden from viewDidAppear until
 * viewWillDisappear.
 */
#include "ViewControllers/Composer/ComposeMeetingViewController.h"

#include "Database/MeetingDatabase.h"
#include "Platform/Console.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Storyboard.h"
#include "Platform/UI/StoryboardSegue.h"
#include "Platform/UI/TabBarController.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/Composer/AttendeesTableViewController.h"
#include "ViewControllers/Composer/MeetingComposerInformationTableViewController.h"
#include "ViewControllers/Composer/MeetingComposerSummaryTableViewController.h"
#include "ViewControllers/Composer/TalkingPointsTableViewController.h"
#include "ViewControllers/OrganizingTableViewController.h"

namespace {

// Hands every page the same shared meeting, so all pages edit one record. The index must lie
// within pageIds; viewControllerAtIndex passes only 0 to 3.
template <class Page>
Page* makePage(ComposeMeetingViewController& composer, int index)
{
    auto* page = composer.storyboard()->instantiate<Page>(composer.pageIds()[index]);
    page->setMeeting(composer.meeting());
    page->setPageIndex(index);
    page->setMeetingDataSource(&composer);
    return page;
}

// Gives nullopt for anything that is not a composer page, such as the plain fallback screen, and
// that ends paging in both directions.
std::optional<int> pageIndexOf(ui::ViewController* page)
{
    auto* composerPage = qobject_cast<MeetingComposerTableViewController*>(page);
    return composerPage ? composerPage->pageIndex() : std::nullopt;
}

}  // namespace

ComposeMeetingViewController::ComposeMeetingViewController(QObject* parent)
    : TovraViewController(parent)
    , m_pageIds{scene::meetingComposerInformationTableViewController, scene::talkingPointsTableViewController,
                scene::attendeesTableViewController, scene::meetingComposerSummaryTableViewController}
    , m_meeting(std::make_shared<Meeting>())
{
    // Tied to this object as context, so the connection goes away when the composer is destroyed.
    connect(&ui::Application::shared(), &ui::Application::willTerminate, this,
            &ComposeMeetingViewController::applicationWillTerminate);
}

void ComposeMeetingViewController::viewDidLoad()
{
    TovraViewController::viewDidLoad();
    m_pageViewController = storyboard()->instantiate<ui::PageViewController>(scene::composeMeetingPageViewController);
    m_pageViewController->setDataSource(this);
    // The composer always opens on the first page, the information page.
    m_pageViewController->setViewControllers({viewControllerAtIndex(0)},
                                             ui::PageViewController::NavigationDirection::Forward, true);

    // Under a tab bar the pages reach down into its place, which stays empty while the composer shows.
    QRectF frame(QPointF(0, 0), view()->frame().size());
    // For example, a view 600 high under a 49-high tab bar gives pages a frame 649 high.
    if (ui::TabBarController* tabs = tabBarController())
        frame.setHeight(frame.height() + tabs->tabBar()->frame().height());
    m_pageViewController->view()->setFrame(frame);
    m_pageViewController->view()->setBackgroundColor(ui::Color::white());

    // Child containment order: add the child, add its view, then tell it the move is done.
    addChildViewController(m_pageViewController);
    view()->addSubview(m_pageViewController->view());
    m_pageViewController->didMoveToParentViewController(this);
    // The title takes what is typed as the composer comes in.
    if (auto* information = qobject_cast<MeetingComposerInformationTableViewController*>(
            m_pageViewController->viewControllers().value(0));
        information && information->titleField())
        information->titleField()->becomeFirstResponder();
}

void ComposeMeetingViewController::viewDidAppear(bool animated)
{
    TovraViewController::viewDidAppear(animated);
    setTabBarHidden(true);
}

void ComposeMeetingViewController::viewWillDisappear(bool animated)
{
    TovraViewController::viewWillDisappear(animated);
    setTabBarHidden(false);
}

void ComposeMeetingViewController::setTabBarHidden(bool hidden)
{
    if (ui::TabBarController* tabs = tabBarController())
        tabs->tabBar()->setHidden(hidden);
}

void ComposeMeetingViewController::willMoveToParentViewController(ui::ViewController* parent)
{
    TovraViewController::willMoveToParentViewController(parent);
    // A null parent means the composer is being removed from its stack. The flag is only read once
    // the view has gone.
    m_isLeavingStack = parent == nullptr;
}

void ComposeMeetingViewController::viewDidDisappear(bool animated)
{
    TovraViewController::viewDidDisappear(animated);
    // Leaving the stack keeps what was composed as a draft. Saved here, once the page has copied its edits and
    // before the screen below reads its lists on appearing, so that the draft shows there at once.
    if (!m_isLeavingStack)
        return;
    // Cleared so that a later disappearance without removal, such as a push on top, does not save
    // again.
    m_isLeavingStack = false;
    m_meeting->saveUnsent();
}

void ComposeMeetingViewController::applicationWillTerminate()
{
    // Closing the window keeps what was composed, as leaving by Back does.
    if (!parentViewController())
        return;
    saveVisiblePage();
    m_meeting->saveUnsent();
}

bool ComposeMeetingViewController::shouldPerformSegue(const QString& identifier, QObject*)
{
    // Every segue other than the saved-meeting unwind is refused.
    if (identifier != segue::unwindFromSavedMeeting)
        return false;
    saveVisiblePage();
    // The visible page copies its edits first, so typed but unsaved fields go into the draft. A
    // failed save stops the segue.
    return m_meeting->saveUnsent();
}

void ComposeMeetingViewController::prepare(ui::StoryboardSegue& segue, QObject*)
{
    if (segue.identifier() != segue::unwindFromSavedMeeting)
        return;
    // Saved again so the meeting holds the latest edits. The destination then gets a freshly read
    // hosting list, so it includes the draft.
    saveVisiblePage();
    if (auto* organizing = qobject_cast<OrganizingTableViewController*>(segue.destination())) {
        organizing->setMeetings(MeetingDatabase::getHostingMeetings());
        platform::console(QStringLiteral("updated meetings"));
    }
}

void ComposeMeetingViewController::saveVisiblePage()
{
    // Null until viewDidLoad has built the page view controller.
    if (!m_pageViewController)
        return;
    const QList<ui::ViewController*> pages = m_pageViewController->viewControllers();
    // The first of the page view controller's controllers is taken as the page on screen.
    if (auto* page = pages.isEmpty() ? nullptr : qobject_cast<MeetingComposerTableViewController*>(pages.first()))
        page->saveModel();
}

ui::ViewController* ComposeMeetingViewController::viewControllerBefore(ui::ViewController* page)
{
    const std::optional<int> index = pageIndexOf(page);
    // The first page has nothing before it.
    if (!index || *index == 0)
        return nullptr;
    return viewControllerAtIndex(*index - 1);
}

ui::ViewController* ComposeMeetingViewController::viewControllerAfter(ui::ViewController* page)
{
    const std::optional<int> index = pageIndexOf(page);
    // With four pages, index 3 gives 3 + 1 == 4, so the last page has nothing after it.
    if (!index || *index + 1 == m_pageIds.size())
        return nullptr;
    return viewControllerAtIndex(*index + 1);
}

ui::ViewController* ComposeMeetingViewController::viewControllerAtIndex(int index)
{
    switch (index) {
    case 0:
        return makePage<MeetingComposerInformationTableViewController>(*this, index);
    case 1:
        return makePage<TalkingPointsTableViewController>(*this, index);
    case 2:
        return makePage<AttendeesTableViewController>(*this, index);
    case 3:
        return makePage<MeetingComposerSummaryTableViewController>(*this, index);
    default:
        // A plain screen for an out-of-range index. pageIndexOf returns nullopt for it, so it has
        // no neighbours.
        return new ui::ViewController;
    }
}

int ComposeMeetingViewController::presentationCount()
{
    // One page dot per storyboard identifier, four in all.
    return int(m_pageIds.size());
}

int ComposeMeetingViewController::presentationIndex()
{
    // Matches viewDidLoad, which always starts on page 0.
    return 0;
}
