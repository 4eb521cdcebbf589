/*
 * Registers the composer's talking points page, whose layOut gives its table a title row, the
 * talking point cell prototype and an add row. Tapping the add row fires the composeTalkingPoint
 * segue, which presents the talking point composer's navigation controller modally.
 */
#include "Storyboard/TalkingPointsScene.h"

#include "Cells/TalkingPointsTableViewCell.h"
#include "Helpers/TovraColor.h"
#include "Storyboard/ComposerRowPrototypes.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Storyboard/SummaryRowPrototypes.h"
#include "ViewControllers/Composer/TalkingPointsTableViewController.h"

void TalkingPointsScene::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene page;
    page.make = [] { return new TalkingPointsTableViewController; };
    page.layOut = [](ui::ViewController& controller) {
        ui::TableView& table = *static_cast<TalkingPointsTableViewController&>(controller).tableView();
        SummaryRowPrototypes::registerTitleRow(table, cell::talkingPointsTitle, QStringLiteral("talking points"));
        TalkingPointsTableViewCell::registerPrototype(table);
        ComposerRowPrototypes::registerTextRow(
            table, cell::newTalkingPoint, QStringLiteral("+ add a talking point"), TovraColor::lightBlue(), true,
            [&controller](ui::TableViewCell& cell) { controller.triggerSegue(segue::composeTalkingPoint, &cell); });
    };
    page.segues = {{segue::composeTalkingPoint, ui::StoryboardSegue::Kind::Modal,
                    scene::talkingPointComposerNavigationController, {}}};
    storyboard.addScene(scene::talkingPointsTableViewController, std::move(page));
}
