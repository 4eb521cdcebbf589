/*
 * Registers two scenes: a navigation controller from formNavigationScene whose root is the picker,
 * and the picker itself. The picker's layOut builds a date-and-time picker set to the current time
 * and titles the screen "start". It then adds cancel and done before confirmOnReturn, which needs
 * done already in place. Both buttons fire unwind segues that carry different actions.
 */
#include "Storyboard/DatePickerScene.h"

#include "Platform/UI/DatePicker.h"
#include "Platform/UI/NavigationItem.h"
#include "Storyboard/ComposerRowPrototypes.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/Composer/DatePickerViewController.h"

#include <QDateTime>

namespace {

constexpr double pickerTop = 40;
constexpr double pickerHeight = 216;
// The picker steps minutes in fives.
constexpr int minuteInterval = 5;

void layOut(DatePickerViewController& picker)
{
    ui::View* root = picker.view();
    const double width = root->frame().width();
    auto* datePicker = new ui::DatePicker(QRectF(ComposerRowPrototypes::inset, pickerTop,
                                                 width - 2 * ComposerRowPrototypes::inset, pickerHeight));
    datePicker->setObjectName(QStringLiteral("datePicker"));
    datePicker->setMode(ui::DatePicker::Mode::DateAndTime);
    datePicker->setMinuteInterval(minuteInterval);
    // Set to the time when layOut runs.
    datePicker->setDate(QDateTime::currentDateTime());
    root->addSubview(datePicker);
    picker.setDatePicker(datePicker);

    picker.navigationItem()->setTitle(QStringLiteral("start"));
    // Must come before confirmOnReturn, which looks up the right bar button that this call sets.
    ComposerRowPrototypes::addFormButtons(picker, segue::cancelDatePick, QStringLiteral("done"), segue::datePicked);
    ComposerRowPrototypes::confirmOnReturn(picker);
}

}  // namespace

void DatePickerScene::addTo(ui::Storyboard& storyboard)
{
    // The information page's pickDate segue presents this navigation scene modally, not the picker
    // scene directly.
    storyboard.addScene(scene::datePickerNavigationController,
                        ComposerRowPrototypes::formNavigationScene(scene::datePickerViewController));

    ui::Storyboard::Scene picker;
    picker.make = [] { return new DatePickerViewController; };
    picker.layOut = [](ui::ViewController& controller) { layOut(static_cast<DatePickerViewController&>(controller)); };
    picker.segues = {{segue::datePicked, ui::StoryboardSegue::Kind::Unwind, {}, unwindAction::datePicked},
                     {segue::cancelDatePick, ui::StoryboardSegue::Kind::Unwind, {}, unwindAction::datePickCancelled}};
    storyboard.addScene(scene::datePickerViewController, std::move(picker));
}
