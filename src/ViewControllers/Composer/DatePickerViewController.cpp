/*
 * Limits the picker to the next five-minute mark when the view loads. On the date-picked segue, it
 * writes the chosen date straight into the meeting of the information page it returns to.
 */
#include "ViewControllers/Composer/DatePickerViewController.h"

#include "Platform/UI/StoryboardSegue.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/Composer/MeetingComposerInformationTableViewController.h"

DatePickerViewController::DatePickerViewController(QObject* parent)
    : TovraViewController(parent)
{
}

void DatePickerViewController::viewDidLoad()
{
    // Deliberately not the base's: the picker's bar shows no logo.
    ui::ViewController::viewDidLoad();
    // The picker may never have been set, and then no minimum is applied.
    if (m_datePicker)
        m_datePicker->setMinimumDate(minimumDate(QDateTime::currentDateTime()));
}

QDateTime DatePickerViewController::minimumDate(const QDateTime& now)
{
    const int remainder = now.time().minute() % 5;
    // At 10:07:30 the remainder is 2, so 180 seconds are added and the result is 10:10:30. At
    // 10:05:12 it stays 10:05:12.
    return remainder == 0 ? now : now.addSecs(qint64(5 - remainder) * 60);
}

void DatePickerViewController::prepare(ui::StoryboardSegue& segue, QObject*)
{
    // For other segues, or when there is no picker, nothing is written.
    if (segue.identifier() != segue::datePicked || !m_datePicker)
        return;
    if (auto* information = qobject_cast<MeetingComposerInformationTableViewController*>(segue.destination()))
        information->meeting()->setStartDate(m_datePicker->date());
}
