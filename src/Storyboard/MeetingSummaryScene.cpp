/*
 * Registers the meeting summary. Its setUp makes an edit button that pushes the composer and hands
 * it both to the screen and to the navigation bar. Its layOut registers the shared summary rows,
 * the talking-point rows that push their own summary, and a red "cancel meeting" button row. Of
 * the three segues, two push a named scene and the cancel one unwinds with the cancelMeeting
 * action.
 */
#include "Storyboard/MeetingSummaryScene.h"

#include "Cells/MeetingComposerSummaryAttendeesCell.h"
#include "Cells/MeetingComposerSummaryDateCell.h"
#include "Cells/MeetingComposerSummaryTitleCell.h"
#include "Cells/TalkingPointWithProfilesCell.h"
#include "Helpers/TovraColor.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationItem.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Storyboard/SummaryRowPrototypes.h"
#include "ViewControllers/MeetingSummaryTableViewController.h"

void MeetingSummaryScene::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene summary;
    summary.make = [] { return new MeetingSummaryTableViewController; };
    // The edit button belongs to the screen, so that taking it out of the navigation bar keeps it.
    summary.setUp = [](ui::ViewController& controller, ui::Storyboard&) {
        auto& screen = static_cast<MeetingSummaryTableViewController&>(controller);
        // Created with the screen as its parent, per the comment above.
        auto* edit = new ui::BarButtonItem(ui::BarButtonItem::SystemItem::Edit, &screen);
        edit->setObjectName(QStringLiteral("editBarButton"));
        screen.connectSegue(edit, &ui::BarButtonItem::triggered, segue::editMeetingFromSummary);
        // The screen keeps its own pointer, so it can still reach the button when the bar no
        // longer shows it.
        screen.setEditBarButton(edit);
        screen.navigationItem()->setRightBarButtonItem(edit);
    };
    summary.layOut = [](ui::ViewController& controller) {
        auto& screen = static_cast<MeetingSummaryTableViewController&>(controller);
        ui::TableView& table = *screen.tableView();
        MeetingComposerSummaryTitleCell::registerPrototype(table);
        MeetingComposerSummaryDateCell::registerPrototype(table);
        MeetingComposerSummaryAttendeesCell::registerPrototype(table);
        SummaryRowPrototypes::registerTitleRow(table, cell::meetingComposerSummaryTalkingPointsTitle,
                                               QStringLiteral("talking points"));
        // A tap triggers the talking-point summary push with the tapped row as the sender.
        TalkingPointWithProfilesCell::registerPrototype(
            table, cell::talkingPointWithProfiles,
            [&screen](ui::TableViewCell& row) { screen.triggerSegue(segue::showTalkingPointSummary, &row); });
        // The row is given the screen and the cancelMeeting segue name, which must match the
        // unwind entry below.
        SummaryRowPrototypes::registerButtonRow(table, cell::cancelMeeting, QStringLiteral("cancel meeting"),
                                                TovraColor::red(), screen, segue::cancelMeeting);
    };
    // Edit reuses the composer scene that the dashboard's add button also pushes.
    summary.segues = {
        {segue::editMeetingFromSummary, ui::StoryboardSegue::Kind::Push, scene::composeMeetingViewController, {}},
        {segue::showTalkingPointSummary, ui::StoryboardSegue::Kind::Push, scene::talkingPointSummaryTableViewController,
         {}},
        {segue::cancelMeeting, ui::StoryboardSegue::Kind::Unwind, {}, unwindAction::cancelMeeting}};
    storyboard.addScene(scene::meetingSummaryTableViewController, std::move(summary));
}
