/*
 * Registers the response screen. Its layOut fills the table with five row prototypes: title and
 * date cells reused from the composer summary under response identifiers, a prompt title row, the
 * talking point cell and a light blue submit row. Tapping submit fires the unwind segue, which is
 * declared with the responseSent action.
 */
#include "Storyboard/ResponseScene.h"

#include "Cells/MeetingComposerSummaryDateCell.h"
#include "Cells/MeetingComposerSummaryTitleCell.h"
#include "Cells/ResponseTalkingPointCell.h"
#include "Helpers/TovraColor.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Storyboard/SummaryRowPrototypes.h"
#include "ViewControllers/ResponseTableViewController.h"

void ResponseScene::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene response;
    response.make = [] { return new ResponseTableViewController; };
    response.layOut = [](ui::ViewController& controller) {
        auto& screen = static_cast<ResponseTableViewController&>(controller);
        ui::TableView& table = *screen.tableView();
        MeetingComposerSummaryTitleCell::registerPrototype(table, cell::responseTitle);
        MeetingComposerSummaryDateCell::registerPrototype(table, cell::responseDate);
        SummaryRowPrototypes::registerTitleRow(table, cell::responseTalkingPointsTitle,
                                               QStringLiteral("which talking points concern you?"));
        ResponseTalkingPointCell::registerPrototype(table);
        // The screen is captured by reference, so each submit cell made later connects to this
        // same controller.
        SummaryRowPrototypes::registerButtonRow(table, cell::responseSubmit, QStringLiteral("submit"),
                                                TovraColor::lightBlue(), screen, segue::unwindFromMeetingResponse);
    };
    response.segues = {
        {segue::unwindFromMeetingResponse, ui::StoryboardSegue::Kind::Unwind, {}, unwindAction::responseSent}};
    storyboard.addScene(scene::responseTableViewController, std::move(response));
}
