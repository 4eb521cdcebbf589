/*
 * Registers the attendees page scene. Its layout puts three row prototypes on the page's table: a
 * title row with an add-by-number button, the attendee cell, and a "+ add from contacts" text row.
 * Its one segue presents the add-by-number navigation scene modally, and the title row's button is
 * what triggers it.
 */
#include "Storyboard/AttendeesScene.h"

#include "Cells/AttendeeTableViewCell.h"
#include "Helpers/TovraColor.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Storyboard/ComposerRowPrototypes.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Storyboard/SummaryRowPrototypes.h"
#include "ViewControllers/Composer/AttendeesTableViewController.h"

namespace {

constexpr double inset = ComposerRowPrototypes::inset;
// The add-by-number button's width; the label's width is worked out from it.
constexpr double byNumberWidth = 130;

// The title row, with the button that opens the add-by-number form.
void registerTitleRow(ui::TableView& table, AttendeesTableViewController& page)
{
    // The table's width is read once, at registration; every title cell made later takes that
    // width.
    const double width = table.frame().width();
    const double height = SummaryRowPrototypes::titleRowHeight;
    // The factory refers to the page, which must still exist whenever the table makes a title
    // cell.
    table.registerPrototype(cell::attendeeTitle, [&page, width, height] {
        auto* cell = new ui::TableViewCell(cell::attendeeTitle);
        cell->setFrame(QRectF(0, 0, width, height));
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        // The label ends one inset before the button and the button ends one inset before the
        // right edge: with w the width, the label's right edge is w − 2·inset − 130 and the button
        // starts at w − inset − 130.
        auto* label = new ui::Label(QRectF(inset, 14, width - 3 * inset - byNumberWidth, 24), cell->contentView());
        label->setObjectName(QStringLiteral("titleLabel"));
        label->setText(QStringLiteral("attendees"));
        label->setFont(ui::Font::systemFont(14, ui::Font::Weight::Semibold));
        label->setTextColor(TovraColor::grey());
        auto* byNumber = new ui::Button(ui::Button::Type::Custom,
                                        QRectF(width - inset - byNumberWidth, 7, byNumberWidth, 30),
                                        cell->contentView());
        byNumber->setObjectName(QStringLiteral("addByNumberButton"));
        byNumber->setTitle(QStringLiteral("+ add by number"));
        byNumber->setTitleColor(TovraColor::lightBlue());
        byNumber->setTitleFont(ui::Font::systemFont(15, ui::Font::Weight::Regular));
        // Every title cell the factory makes ties its own button to the addAttendeeByNumber segue
        // declared below.
        page.connectSegue(byNumber, &ui::Button::tapped, segue::addAttendeeByNumber);
        return cell;
    });
}

}  // namespace

void AttendeesScene::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene page;
    page.make = [] { return new AttendeesTableViewController; };
    page.layOut = [](ui::ViewController& controller) {
        auto& attendees = static_cast<AttendeesTableViewController&>(controller);
        ui::TableView& table = *attendees.tableView();
        registerTitleRow(table, attendees);
        AttendeeTableViewCell::registerPrototype(table);
        // A tap on this row opens the contact picker: the page's own row selection.
        ComposerRowPrototypes::registerTextRow(table, cell::newAttendeeFromContacts,
                                               QStringLiteral("+ add from contacts"), TovraColor::lightBlue(), true);
    };
    // A modal segue to the navigation scene that AddAttendeeByNumberScene registers, which holds
    // the form.
    page.segues = {{segue::addAttendeeByNumber, ui::StoryboardSegue::Kind::Modal,
                    scene::addAttendeeByNumberNavigationController, {}}};
    storyboard.addScene(scene::attendeesTableViewController, std::move(page));
}
