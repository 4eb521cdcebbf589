/*
 * Builds the composer's information page as a static table. The first section holds the title,
 * date, duration and location rows; the second holds one hidden row of page dots. Each control is
 * handed to its controller setter. The date button fires pickDate, which presents the date
 * picker's navigation scene modally. The field rows come from fieldRow, and the date row repeats
 * their geometry with a button in place of a field.
 */
#include "Storyboard/MeetingComposerInformationScene.h"

#include "Helpers/TovraColor.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/PageControl.h"
#include "Storyboard/ComposerRowPrototypes.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/Composer/MeetingComposerInformationTableViewController.h"

namespace {

constexpr double inset = ComposerRowPrototypes::inset;
constexpr double rowHeight = ComposerRowPrototypes::fieldRowHeight;
constexpr double dotsRowHeight = 37;

ui::TableViewCell* dateRow(MeetingComposerInformationTableViewController& page, double width)
{
    auto* cell = new ui::TableViewCell;
    cell->setFrame(QRectF(0, 0, width, rowHeight));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    // The same 10-point margins as a field row: a 44-high button in a 64-high row.
    auto* button = new ui::Button(ui::Button::Type::Custom, QRectF(inset, 10, width - 2 * inset, rowHeight - 20),
                                  cell->contentView());
    button->setObjectName(QStringLiteral("dateButton"));
    button->setTitle(QStringLiteral("add date and time"));
    button->setTitleColor(TovraColor::grey());
    button->setTitleFont(ui::Font::systemFont(20, ui::Font::Weight::Light));
    // Resolves against the pickDate entry in this scene's segues below.
    page.connectSegue(button, &ui::Button::tapped, segue::pickDate);
    page.setDateButton(button);
    return cell;
}

ui::TableViewCell* dotsRow(MeetingComposerInformationTableViewController& page, double width)
{
    auto* cell = new ui::TableViewCell;
    cell->setFrame(QRectF(0, 0, width, dotsRowHeight));
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
    // Fills the 37-high row. It shows four pages with the first current, takes no touches and
    // starts hidden.
    auto* dots = new ui::PageControl(QRectF(0, 0, width, dotsRowHeight), cell->contentView());
    dots->setObjectName(QStringLiteral("fakePageControl"));
    dots->setNumberOfPages(4);
    dots->setCurrentPage(0);
    dots->setUserInteractionEnabled(false);
    dots->setHidden(true);
    page.setFakePageControl(dots);
    return cell;
}

void layOut(MeetingComposerInformationTableViewController& page)
{
    ui::TableView& table = *page.tableView();
    const double width = table.frame().width();
    // Each out-pointer starts null and is set by fieldRow. The duration field is used right after
    // its row is built.
    ui::TextField* title = nullptr;
    ui::TextField* duration = nullptr;
    ui::TextField* location = nullptr;
    ui::TableViewCell* titleRow = ComposerRowPrototypes::fieldRow(width, QStringLiteral("titleField"),
                                                                  QStringLiteral("add meeting name"), &title);
    ui::TableViewCell* date = dateRow(page, width);
    ui::TableViewCell* durationRow = ComposerRowPrototypes::fieldRow(
        width, QStringLiteral("durationField"), QStringLiteral("duration in minutes"), &duration);
    // Of the three fields, only the duration's keyboard type is changed here.
    duration->setKeyboardType(ui::KeyboardType::NumberPad);
    ui::TableViewCell* locationRow = ComposerRowPrototypes::fieldRow(width, QStringLiteral("locationField"),
                                                                     QStringLiteral("add location"), &location);
    page.setTitleField(title);
    page.setDurationField(duration);
    page.setLocationField(location);
    // Rows appear in list order: title, date, duration, location, then the dots row in a section
    // of its own.
    table.setStaticSections({{{titleRow, date, durationRow, locationRow}}, {{dotsRow(page, width)}}});
}

}  // namespace

void MeetingComposerInformationScene::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene information;
    information.make = [] { return new MeetingComposerInformationTableViewController; };
    information.layOut = [](ui::ViewController& controller) {
        layOut(static_cast<MeetingComposerInformationTableViewController&>(controller));
    };
    information.segues = {
        {segue::pickDate, ui::StoryboardSegue::Kind::Modal, scene::datePickerNavigationController, {}}};
    storyboard.addScene(scene::meetingComposerInformationTableViewController, std::move(information));
}
