/*
 * Registers the add-by-number form as two scenes: a navigation controller that holds the form, and
 * the form itself. The form's layout builds a name row and a phone row, hands both text fields to
 * the controller, shows them as one static section and adds the cancel and add buttons. Its two
 * unwind segues carry the action for a new attendee and for a cancel.
 */
#include "Storyboard/AddAttendeeByNumberScene.h"

#include "Storyboard/ComposerRowPrototypes.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/Composer/AddAttendeeByNumberTableViewController.h"

namespace {

void layOut(AddAttendeeByNumberTableViewController& form)
{
    ui::TableView& table = *form.tableView();
    const double width = table.frame().width();
    ui::TextField* name = nullptr;
    ui::TextField* number = nullptr;
    // fieldRow returns the row and writes its text field through the last argument, so name and
    // number are set only after these calls.
    ui::TableViewCell* nameRow = ComposerRowPrototypes::fieldRow(width, QStringLiteral("nameField"),
                                                                 QStringLiteral("first and last name"), &name);
    ui::TableViewCell* numberRow =
        ComposerRowPrototypes::fieldRow(width, QStringLiteral("numberField"), QStringLiteral("phone number"), &number);
    number->setKeyboardType(ui::KeyboardType::PhonePad);
    form.setNameField(name);
    form.setNumberField(number);
    table.setStaticSections({{{nameRow, numberRow}}});

    // Cancel is bound to cancelAddAttendee and the "add" button to
    // unwindFromAddingAttendeeByNumber, the two segues the form scene declares.
    ComposerRowPrototypes::addFormButtons(form, segue::cancelAddAttendee, QStringLiteral("add"),
                                          segue::unwindFromAddingAttendeeByNumber);
    ComposerRowPrototypes::confirmOnReturn(form);
}

}  // namespace

void AddAttendeeByNumberScene::addTo(ui::Storyboard& storyboard)
{
    // The navigation scene is registered under its own identifier and opens the form scene by the
    // form's identifier.
    storyboard.addScene(scene::addAttendeeByNumberNavigationController,
                        ComposerRowPrototypes::formNavigationScene(scene::addAttendeeByNumberTableViewController));

    ui::Storyboard::Scene form;
    form.make = [] { return new AddAttendeeByNumberTableViewController; };
    // The cast holds because make above is what creates this scene's controller.
    form.layOut = [](ui::ViewController& controller) {
        layOut(static_cast<AddAttendeeByNumberTableViewController&>(controller));
    };
    // Neither unwind names a destination scene; each carries the action for its outcome.
    form.segues = {{segue::unwindFromAddingAttendeeByNumber, ui::StoryboardSegue::Kind::Unwind, {},
                    unwindAction::newAttendeeAdded},
                   {segue::cancelAddAttendee, ui::StoryboardSegue::Kind::Unwind, {}, unwindAction::cancelAddAttendee}};
    storyboard.addScene(scene::addAttendeeByNumberTableViewController, std::move(form));
}
