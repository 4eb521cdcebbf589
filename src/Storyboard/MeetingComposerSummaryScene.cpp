/*
 * Registers the composer's summary page. Its layOut turns off selection and registers the shared
 * title, date and attendees cells, a "talking points" title row, the talking-point rows, a red
 * error row and the send row. The send row's callback triggers an unwind with the
 * newMeetingComposed action.
 */
#include "Storyboard/MeetingComposerSummaryScene.h"

#include "Cells/MeetingComposerSummaryAttendeesCell.h"
#include "Cells/MeetingComposerSummaryDateCell.h"
#include "Cells/MeetingComposerSummarySendCell.h"
#include "Cells/MeetingComposerSummaryTalkingPointCell.h"
#include "Cells/MeetingComposerSummaryTitleCell.h"
#include "Helpers/TovraColor.h"
#include "Storyboard/ComposerRowPrototypes.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Storyboard/SummaryRowPrototypes.h"
#include "ViewControllers/Composer/MeetingComposerSummaryTableViewController.h"

void MeetingComposerSummaryScene::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene page;
    page.make = [] { return new MeetingComposerSummaryTableViewController; };
    page.layOut = [](ui::ViewController& controller) {
        ui::TableView& table = *static_cast<MeetingComposerSummaryTableViewController&>(controller).tableView();
        // Selection is off for every row of this table, and the error row is also registered as
        // not selectable.
        table.setAllowsSelection(false);
        MeetingComposerSummaryTitleCell::registerPrototype(table);
        MeetingComposerSummaryDateCell::registerPrototype(table);
        MeetingComposerSummaryAttendeesCell::registerPrototype(table);
        SummaryRowPrototypes::registerTitleRow(table, cell::meetingComposerSummaryTalkingPointsTitle,
                                               QStringLiteral("talking points"));
        MeetingComposerSummaryTalkingPointCell::registerPrototype(table);
        ComposerRowPrototypes::registerTextRow(table, cell::meetingComposerSummaryTalkingPointError,
                                               QStringLiteral("add talking points"), TovraColor::red(), false);
        // The controller is captured by reference. The sender is null because the segue is not
        // tied to a row.
        MeetingComposerSummarySendCell::registerPrototype(
            table, [&controller] { controller.triggerSegue(segue::unwindFromNewlyCreatedMeeting, nullptr); });
    };
    page.segues = {{segue::unwindFromNewlyCreatedMeeting, ui::StoryboardSegue::Kind::Unwind, {},
                    unwindAction::newMeetingComposed}};
    storyboard.addScene(scene::meetingComposerSummaryTableViewController, std::move(page));
}
