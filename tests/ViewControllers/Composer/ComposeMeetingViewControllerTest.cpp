/*
 * Drives the meeting composer that ComposerFixture has already pushed from the organizing tab,
 * with its new meeting already holding a backend identifier. The tests cover the page view
 * controller's four pages in a fixed order, the tab bar it hides while shown, and when the draft
 * reaches the backend and the organizing list. They also cover how the save unwind behaves for a
 * sent meeting and for a destination outside the tabs. Two parameterized suites repeat the
 * keyboard tests with animations on and off. They check that focus leaves along with a page, and
 * that keys typed while a form is still being presented land in that form's input.
 */
#include "ComposerFixture.h"

#include "Database/MeetingDatabase.h"
#include "Platform/ContactsUI/ContactPickerViewController.h"
#include "Platform/UI/Animations.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TableViewController.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "Storyboard/MainStoryboard.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/LetTransitionsRun.h"
#include "Support/TemporaryBackend.h"
#include "Support/TypeIntoFocus.h"
#include "ViewControllers/Composer/AddAttendeeByNumberTableViewController.h"
#include "ViewControllers/Composer/AttendeesTableViewController.h"
#include "ViewControllers/Composer/MeetingComposerInformationTableViewController.h"
#include "ViewControllers/Composer/MeetingComposerSummaryTableViewController.h"
#include "ViewControllers/Composer/TalkingPointComposerViewController.h"
#include "ViewControllers/Composer/TalkingPointsTableViewController.h"
#include "ViewControllers/OrganizingTableViewController.h"
#include "ViewControllers/TovraViewController.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

using ComposeMeetingViewControllerTest = ComposerFixture;

// Triggers the right bar button of the composer's navigation item, which these tests use as the
// save action that unwinds back to the screen that opened the composer.
void tapSave(ComposeMeetingViewController& composer)
{
    composer.navigationItem()->rightBarButtonItem()->trigger();
}

// Walks indices 0 to 3 and checks each shown page's storyboard identifier, index, data source and
// current dot. At the ends, showNextPage on the last page and showPreviousPage on the first both
// return false, so paging does not wrap around.
TEST_F(ComposeMeetingViewControllerTest, ShowsFourPagesInOrderWithTheirDots)
{
    ui::PageViewController* pages = composer->pageViewController();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->parentViewController(), composer);
    EXPECT_EQ(pages->pageControl()->numberOfPages(), 4);
    EXPECT_TRUE(pages->pageControl()->showsDots());

    const QStringList expected{scene::meetingComposerInformationTableViewController,
                               scene::talkingPointsTableViewController, scene::attendeesTableViewController,
                               scene::meetingComposerSummaryTableViewController};
    EXPECT_EQ(composer->pageIds(), expected);
    for (int index = 0; index < 4; ++index) {
        showPage(index);
        // viewControllers().value(0) is the one page on screen; value gives null for an empty
        // list, and the ASSERT stops the test in that case.
        auto* page = qobject_cast<MeetingComposerTableViewController*>(pages->viewControllers().value(0));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->storyboardIdentifier(), expected[index]);
        EXPECT_EQ(page->pageIndex(), index);
        EXPECT_EQ(page->meetingDataSource(), composer);
        EXPECT_EQ(pages->pageControl()->currentPage(), index);
    }
    // The EXPECT_EQ compares shared_ptr identity, so the summary and information pages must hold
    // the composer's own meeting object, not an equal one.
    EXPECT_EQ(visiblePage<MeetingComposerSummaryTableViewController>()->meeting(), composer->meeting());
    EXPECT_FALSE(pages->showNextPage(false));
    showPage(0);
    EXPECT_EQ(visiblePage<MeetingComposerInformationTableViewController>()->meeting(), composer->meeting());
    EXPECT_FALSE(pages->showPreviousPage(false));
}

// Pages are not cached. A talking point added straight to the meeting shows on the summary, and a
// second visit to page 1 yields a different controller whose table already lists the point.
TEST_F(ComposeMeetingViewControllerTest, EachVisitBuildsAFreshPageShowingTheMeetingAsItIsNow)
{
    showPage(1);
    // Held in a QPointer so the later comparison reads null rather than a dangling address if the
    // first page is deleted once it leaves.
    QPointer<ui::ViewController> firstVisit = visiblePage<TalkingPointsTableViewController>();
    composer->meeting()->talkingPoints().append(std::make_shared<TalkingPoint>("Budget"));
    showPage(3);
    auto* summary = visiblePage<MeetingComposerSummaryTableViewController>();
    ASSERT_NE(summary, nullptr);
    // Section 4 of the summary lists talking points: one row for the one point added, built with
    // the summary talking-point cell identifier.
    EXPECT_EQ(summary->tableView()->numberOfRows(4), 1);
    EXPECT_EQ(summary->tableView()->cellForRow({0, 4})->reuseIdentifier(), cell::meetingComposerSummaryTalkingPoint);
    showPage(1);
    EXPECT_NE(visiblePage<TalkingPointsTableViewController>(), firstVisit.data());
    EXPECT_EQ(visiblePage<TalkingPointsTableViewController>()->tableView()->numberOfRows(1), 1);
}

// While the composer is shown, the tab bar is hidden, and the page view starts at the origin and
// spans the composer's full width. Going back to the organizing screen shows the tab bar again.
TEST_F(ComposeMeetingViewControllerTest, HidesTheTabBarWhileShownAndPagesReachIntoItsPlace)
{
    ui::TabBarController* tabs = harness.tabs();
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    const QRectF pagesFrame = composer->pageViewController()->view()->frame();
    EXPECT_EQ(pagesFrame.topLeft(), QPointF(0, 0));
    EXPECT_EQ(pagesFrame.width(), composer->view()->frame().width());
    EXPECT_EQ(pagesFrame.height(), 667 - ui::NavigationBar::height);

    tapBack();
    EXPECT_EQ(top(), organizing);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

// Typing a title and swiping through every page and back updates only the in-memory meeting; the
// stored object has no title yet. Only leaving the navigation stack by back writes the title
// together with the status "Unsent".
TEST_F(ComposeMeetingViewControllerTest, SavesTheDraftWhenItLeavesItsStackAndNotOnSwipes)
{
    visiblePage<MeetingComposerInformationTableViewController>()->titleField()->setText(QStringLiteral("Roadmap"));
    for (int index : {1, 2, 3, 0})
        showPage(index);
    // The stored object already exists from SetUp's background creation, so has_value holds even
    // though the title key is still missing.
    std::optional<backend::Object> stored = storedMeeting();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(composer->meeting()->title(), "Roadmap");
    EXPECT_EQ(storedText(stored, "title"), std::nullopt);

    tapBack();
    stored = storedMeeting();
    EXPECT_EQ(storedText(stored, "title"), "Roadmap");
    EXPECT_EQ(storedText(stored, "status"), "Unsent");
}

// Right after back, the first of the organizing screen's two lists already holds the new draft,
// without waiting on background work.
TEST_F(ComposeMeetingViewControllerTest, BackShowsTheNewDraftOnTheOrganizingTabAtOnce)
{
    visiblePage<MeetingComposerInformationTableViewController>()->titleField()->setText(QStringLiteral("Roadmap"));
    tapBack();
    EXPECT_EQ(top(), organizing);
    ASSERT_EQ(organizing->meetings().size(), 2);
    ASSERT_EQ(organizing->meetings()[0].size(), 1);
    EXPECT_EQ(organizing->meetings()[0][0]->title(), "Roadmap");
}

// A new meeting left untouched is not kept: storedMeeting finds no object, and the first hosting
// list in MeetingDatabase is empty.
TEST_F(ComposeMeetingViewControllerTest, BackFromANewMeetingNeverFilledInLeavesNoDraft)
{
    tapBack();
    EXPECT_FALSE(storedMeeting().has_value());
    const MeetingDatabase::MeetingLists hosting = MeetingDatabase::getHostingMeetings();
    ASSERT_EQ(hosting.size(), 2);
    EXPECT_TRUE(hosting[0].isEmpty());
}

// Real key clicks go into the focused title field, and save is pressed without leaving the page.
// The saved meeting must therefore take the text from the visible page's field, as shown in the
// organizing list, the console and the stored title.
TEST_F(ComposeMeetingViewControllerTest, SavingByTheUnwindTakesTheTitleTypedOnTheVisiblePage)
{
    activateWindow();
    auto* information = visiblePage<MeetingComposerInformationTableViewController>();
    ASSERT_NE(information, nullptr);
    information->titleField()->becomeFirstResponder();
    QTest::keyClicks(information->titleField()->lineEdit(), "Offsite");

    tapSave(*composer);
    EXPECT_EQ(top(), organizing);
    EXPECT_TRUE(console.contains("updated meetings"));
    ASSERT_EQ(organizing->meetings().size(), 2);
    ASSERT_EQ(organizing->meetings()[0].size(), 1);
    EXPECT_EQ(organizing->meetings()[0][0]->title(), "Offsite");
    EXPECT_EQ(storedText(storedMeeting(), "title"), "Offsite");
}

// Once the meeting's status is Sent, save does nothing: the composer stays on top, nothing is
// logged, and shouldPerformSegue refuses the unwind identifier.
TEST_F(ComposeMeetingViewControllerTest, ASentMeetingRefusesTheSaveUnwind)
{
    composer->meeting()->setStatus(Meeting::Status::Sent);
    tapSave(*composer);
    EXPECT_EQ(top(), composer);
    EXPECT_FALSE(console.contains("updated meetings"));
    EXPECT_FALSE(composer->shouldPerformSegue(segue::unwindFromNewlyCreatedMeeting, nullptr));
}

// Any screen with the save action, standing where the composer was opened.
class SavedMeetingDestination : public TovraViewController {
    Q_OBJECT
public:
    // Q_INVOKABLE puts it in the meta-object system so it can be invoked by name; each call raises
    // saves by one.
    Q_INVOKABLE void saveMeeting(ui::StoryboardSegue*) { ++saves; }
    int saves = 0;
};

// Pushes the composer on a plain navigation controller outside the tab harness. Its page view then
// fills its whole view, and save pops back and calls the destination's saveMeeting exactly once.
// The organizing log line never appears, yet MeetingDatabase's first hosting list holds the
// meeting as its one entry.
TEST(ComposeMeetingViewControllerOutsideTabsTest, TakesItsOwnFrameAndHandsNoListsToAnotherDestination)
{
    // Built and refreshed the same way ComposerFixture::SetUp does, with the same host, before any
    // composer exists.
    MeetingTabsHarness store(ComposerFixture::host);
    MeetingTabsHarness::refresh();
    ConsoleCapture console;
    auto* destination = new SavedMeetingDestination;
    ui::Window window;
    auto* navigation = new ui::NavigationController(destination);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    auto* composer =
        MainStoryboard::shared().instantiate<ComposeMeetingViewController>(scene::composeMeetingViewController);
    auto meeting = std::make_shared<Meeting>();
    meeting->setTitle(QStringLiteral("Elsewhere"));
    composer->setMeeting(meeting);
    navigation->pushViewController(composer, false);

    EXPECT_EQ(composer->pageViewController()->view()->frame(), QRectF(QPointF(0, 0), composer->view()->frame().size()));
    tapSave(*composer);
    // Lets posted events run, so that work queued by the unwind is done before saves is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(destination->saves, 1);
    EXPECT_EQ(navigation->topViewController(), destination);
    EXPECT_FALSE(console.contains("updated meetings"));
    const MeetingDatabase::MeetingLists hosting = MeetingDatabase::getHostingMeetings();
    ASSERT_EQ(hosting.size(), 2);
    ASSERT_EQ(hosting[0].size(), 1);
    // Pointer identity again: the database lists hold the very meeting handed to setMeeting.
    EXPECT_EQ(hosting[0][0], meeting);
}

// The bool parameter turns animations on (true) or off (false) for the page move.
class ComposerPageFocusTest : public ComposerFixture, public ::testing::WithParamInterface<bool> {};

// With the title field focused, moving to the next page, animated or not, must leave no widget
// holding the focus. A Space press afterwards then activates nothing, and the composer stays on
// top.
TEST_P(ComposerPageFocusTest, APageThatLeavesTakesTheFocusWithItAndLeavesNoneBehind)
{
    activateWindow();
    auto* information = visiblePage<MeetingComposerInformationTableViewController>();
    ASSERT_NE(information, nullptr);
    information->titleField()->becomeFirstResponder();
    ASSERT_TRUE(information->titleField()->isFirstResponder());
    ui::Animations::setEnabled(GetParam());

    ASSERT_TRUE(composer->pageViewController()->showNextPage(true));
    // letTransitionsRun reports whether pending transitions finished, so the focus check runs only
    // after the new page is in place.
    ASSERT_TRUE(letTransitionsRun());
    ASSERT_NE(visiblePage<TalkingPointsTableViewController>(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    // Space now presses nothing, and the composer stays.
    QTest::keyClick(composer->view()->window(), Qt::Key_Space);
    ASSERT_TRUE(letTransitionsRun());
    EXPECT_EQ(top(), composer);
}

// The name generator labels the two instances "Animated" and "AtOnce" instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Animations, ComposerPageFocusTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Animated" : "AtOnce"; });

class ComposerTypeAheadTest : public ComposerFixture, public ::testing::WithParamInterface<bool> {};

// For each of three forms, the opener gets focus as if reached by Tab and is pressed with Return.
// "Mia" is then typed at once, before any transition finishes, and must show up in the form's
// input within two seconds. Escape then closes the form before the next case.
TEST_P(ComposerTypeAheadTest, KeysTypedAsAFormComesInGoToTheInputItFocuses)
{
    activateWindow();
    const struct {
        const char* name;
        int page;
        // The row or button that opens the form, pressed by the keyboard.
        std::function<QWidget*(ui::TableView&)> opener;
        std::function<QString()> typed;
    } cases[] = {
        {"the talking-point editor", 1, [](ui::TableView& table) -> QWidget* { return table.cellForRow({0, 2}); },
         [this] {
             auto* editor = presentedForm<TalkingPointComposerViewController>();
             // Null while the editor is not presented yet, which keeps qWaitFor polling instead of
             // failing early.
             return editor ? editor->textView()->text() : QString();
         }},
        {"the add-by-number form", 2,
         [](ui::TableView& table) -> QWidget* {
             return table.cellForRow({0, 0})->findChild<ui::Button*>(QStringLiteral("addByNumberButton"));
         },
         [this] {
             auto* form = presentedForm<AddAttendeeByNumberTableViewController>();
             return form ? form->nameField()->text() : QString();
         }},
        {"the contact picker's search", 2, [](ui::TableView& table) -> QWidget* { return table.cellForRow({0, 2}); },
         [this] {
             auto* page = visiblePage<AttendeesTableViewController>();
             auto* picker = qobject_cast<contacts::ContactPickerViewController*>(
                 page ? page->presentedViewController() : nullptr);
             // The search field is found by object name anywhere under the picker's view; a
             // missing field yields an empty string.
             auto* search = picker ? picker->view()->findChild<ui::TextField*>("ContactPickerSearchField") : nullptr;
             return search ? search->text() : QString();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showPage(c.page);
        auto* page = qobject_cast<ui::TableViewController*>(composer->pageViewController()->viewControllers().value(0));
        ASSERT_NE(page, nullptr);
        ui::TableView* table = page->tableView();
        // Laying out first makes the rows exist before cellForRow is asked for them.
        table->layoutIfNeeded();
        QWidget* opener = c.opener(*table);
        ASSERT_NE(opener, nullptr);
        // Set per case and turned off again at the end of each pass, so showPage and the next
        // opener always run without animation.
        ui::Animations::setEnabled(GetParam());
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Return);
        // Sends the keys to whatever holds focus in the window, which is how text can arrive while
        // the form is still coming in.
        typeIntoFocus(opener->window(), "Mia");
        ASSERT_TRUE(letTransitionsRun());
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.typed() == "Mia"; }, 2000)) << c.typed().toStdString();
        // Escape goes to the focused widget, or to the window when nothing has focus, so it is
        // never sent to null.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : opener->window(), Qt::Key_Escape);
        ASSERT_TRUE(letTransitionsRun());
        ui::Animations::setEnabled(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Animations, ComposerTypeAheadTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Animated" : "AtOnce"; });

}  // namespace

#include "ComposeMeetingViewControllerTest.moc"
