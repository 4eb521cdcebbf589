#pragma once

#include "Platform/UI/NavigationController.h"
#include "Support/ConsoleCapture.h"
#include "Support/MeetingTabsHarness.h"
#include "ViewControllers/Composer/ComposeMeetingViewController.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>

class OrganizingTableViewController;

// The organizing tab with a composer pushed by its create button, over a fresh store on a temporary backend.
class ComposerFixture : public ::testing::Test {
public:
    static const QString host;

protected:

    void SetUp() override;

    // The page shown, as that page class; null for another one.
    template <class Page>
    Page* visiblePage() const
    {
        return qobject_cast<Page*>(composer->pageViewController()->viewControllers().value(0));
    }
    // Swipes forward (or back) until the page of that index shows.
    void showPage(int index);
    // Goes back to the organizing tab with the back button.
    void tapBack();
    // The screen on top of the organizing tab's stack once the toolkit has settled.
    ui::ViewController* top();
    // The first screen of the form that the visible page presents, as that class; null for none or another.
    template <class Screen>
    Screen* presentedForm() const
    {
        ui::ViewController* page = composer->pageViewController()->viewControllers().value(0);
        auto* navigation = qobject_cast<ui::NavigationController*>(page ? page->presentedViewController() : nullptr);
        return qobject_cast<Screen*>(navigation ? navigation->topViewController() : nullptr);
    }
    // The stored meeting object of the composer's meeting, once the background work is done.
    std::optional<backend::Object> storedMeeting() const;
    // The text stored under the key; none for a missing object or key, or a value of another kind.
    static std::optional<QString> storedText(const std::optional<backend::Object>& object, const QString& key);
    // Activates the window, so that text inputs take the focus.
    void activateWindow();

    MeetingTabsHarness harness{host};
    ConsoleCapture console;
    OrganizingTableViewController* organizing = nullptr;
    QPointer<ComposeMeetingViewController> composer;
    // The meeting the composer was opened on.
    std::shared_ptr<Meeting> meeting;
};
