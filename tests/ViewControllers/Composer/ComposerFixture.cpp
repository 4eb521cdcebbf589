/*
 * Implements ComposerFixture. SetUp refreshes the harness store, opens tab 2 (the organizing
 * screen) and performs its create segue. It then waits for background work so the composer's new
 * meeting carries an identifier. The helpers page by single swipes, go back with the back button,
 * and read the meeting's stored backend object.
 */
#include "ComposerFixture.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/TemporaryBackend.h"
#include "ViewControllers/Composer/MeetingComposerTableViewController.h"
#include "ViewControllers/OrganizingTableViewController.h"

#include <QTest>

// Shared with tests that build their own MeetingTabsHarness, so both sides use the same host.
const QString ComposerFixture::host = QStringLiteral("15550100");

void ComposerFixture::SetUp()
{
    MeetingTabsHarness::refresh();
    organizing = harness.showTab(2);
    organizing->performSegue(segue::createMeeting, nullptr);
    // The pushed composer must be on top of the stack; any other screen casts to null and fails
    // here.
    composer = qobject_cast<ComposeMeetingViewController*>(top());
    ASSERT_NE(composer, nullptr);
    // The new meeting's backend object, and so its identifier, arrives in the background.
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    ASSERT_TRUE(composer->meeting()->id().has_value());
    meeting = composer->meeting();
}

// Moves one page at a time, at most four steps, toward the index. For example, going from 0 to 3
// takes three showNextPage calls and returns on the fourth check. A page without an index reads as
// -1 and is moved forward.
void ComposerFixture::showPage(int index)
{
    ui::PageViewController* pages = composer->pageViewController();
    for (int step = 0; step < 4; ++step) {
        auto* page = qobject_cast<MeetingComposerTableViewController*>(pages->viewControllers().value(0));
        ASSERT_NE(page, nullptr);
        const int shown = page->pageIndex().value_or(-1);
        if (shown == index)
            return;
        // A failed ASSERT inside this void helper returns only from showPage, not from the calling
        // test.
        ASSERT_TRUE(shown < index ? pages->showNextPage(false) : pages->showPreviousPage(false));
    }
    FAIL() << "page " << index << " never showed";
}

void ComposerFixture::tapBack()
{
    harness.navigation(2)->navigationBar()->backButton()->sendActions();
    // Called for its settling step only; its result is not needed here.
    top();
}

std::optional<backend::Object> ComposerFixture::storedMeeting() const
{
    // The composer is released once it has left its stack; its meeting is kept here.
    const std::shared_ptr<Meeting> composed = composer ? composer->meeting() : meeting;
    return FreshMeetingStore::storedObject(composed->id().value_or(QString()));
}

std::optional<QString> ComposerFixture::storedText(const std::optional<backend::Object>& object, const QString& key)
{
    if (!object)
        return std::nullopt;
    const std::optional<backend::Value> value = object->value(key);
    return value ? value->toText() : std::nullopt;
}

void ComposerFixture::activateWindow()
{
    QWidget* window = composer->view()->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

ui::ViewController* ComposerFixture::top()
{
    // Tab 2 is the organizing tab that SetUp opened.
    return harness.top(2);
}
