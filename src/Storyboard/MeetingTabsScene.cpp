/*
 * Builds the first screen of both meeting tabs from one recipe: each is an
 * OrganizingTableViewController with the same four cell prototypes and the same two push segues to
 * the composer. Only the organizing tab's scene, made with createsMeetings true, also gets a
 * right-hand add button that fires the create segue.
 */
#include "Storyboard/MeetingTabsScene.h"

#include "Cells/MeetingDraftCell.h"
#include "Cells/MeetingSectionNullStateCell.h"
#include "Cells/MeetingTableViewCell.h"
#include "Cells/TovraTableViewHeaderCell.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationItem.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/OrganizingTableViewController.h"

namespace {

ui::Storyboard::Scene tabScene(bool createsMeetings)
{
    ui::Storyboard::Scene tab;
    tab.make = [] { return new OrganizingTableViewController; };
    if (createsMeetings) {
        // When createsMeetings is false no setUp is assigned, so the upcoming tab has no button,
        // though it still declares the create segue.
        tab.setUp = [](ui::ViewController& controller, ui::Storyboard&) {
            auto* add = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::Add, &controller);
            add->setObjectName(QStringLiteral("createMeetingButton"));
            controller.connectSegue(add, &ui::BarButtonItem::triggered, segue::createMeeting);
            controller.navigationItem()->setRightBarButtonItem(add);
        };
    }
    tab.layOut = [](ui::ViewController& controller) {
        // The static_cast relies on make above always producing an OrganizingTableViewController.
        ui::TableView& table = *static_cast<OrganizingTableViewController&>(controller).tableView();
        MeetingTableViewCell::registerPrototype(table);
        MeetingDraftCell::registerPrototype(table);
        MeetingSectionNullStateCell::registerPrototype(table);
        TovraTableViewHeaderCell::registerPrototype(table);
    };
    // Both pushes land on the composer scene; the last field, the unwind action, stays empty for
    // pushes.
    tab.segues = {{segue::createMeeting, ui::StoryboardSegue::Kind::Push, scene::composeMeetingViewController, {}},
                  {segue::editMeeting, ui::StoryboardSegue::Kind::Push, scene::composeMeetingViewController, {}}};
    return tab;
}

}  // namespace

void MeetingTabsScene::addTo(ui::Storyboard& storyboard)
{
    storyboard.addScene(scene::upcomingTableViewController, tabScene(false));
    storyboard.addScene(scene::organizingTableViewController, tabScene(true));
}
