/*
 * The composer's first page links three text fields and a date button to its meeting. updateView
 * pushes the meeting into the controls, and updateModel reads the fields back when the page saves.
 * The start date is not read from any control: the date picker writes it into the meeting, and
 * datePicked only redisplays it. While the page is visible it listens for the keyboard showing and
 * hiding, toggles its own page control and ends editing.
 */
#include "ViewControllers/Composer/MeetingComposerInformationTableViewController.h"

#include "Helpers/DateHelper.h"
#include "Model/DebugForm.h"
#include "Platform/Console.h"
#include "Platform/UI/KeyboardNotifications.h"

#include <QRegularExpression>

namespace {

// Empty text becomes nullopt, so clearing a field clears that value in the meeting.
std::optional<QString> textOf(const ui::TextField& field)
{
    const QString text = field.text();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace

MeetingComposerInformationTableViewController::MeetingComposerInformationTableViewController(
    ui::TableView::Style style, QObject* parent)
    : MeetingComposerTableViewController(style, parent)
    , m_meeting(std::make_shared<Meeting>())
{
}

void MeetingComposerInformationTableViewController::setMeeting(const std::shared_ptr<Meeting>& meeting)
{
    m_meeting = meeting;
    // Returns early while the outlets are unset; viewDidLoad calls it again.
    updateView();
}

void MeetingComposerInformationTableViewController::viewDidLoad()
{
    MeetingComposerTableViewController::viewDidLoad();
    updateView();
    // Outlets that are unset are skipped; the fields that exist route their return key to
    // textFieldShouldReturn.
    for (ui::TextField* field : {m_titleField.data(), m_durationField.data(), m_locationField.data()}) {
        if (field)
            field->setDelegate(this);
    }
}

void MeetingComposerInformationTableViewController::saveModel()
{
    // Writes the page's own meeting and then the composer's. When both point to the same record,
    // it is written twice with the same values.
    updateModel(*m_meeting);
    if (ComposeMeetingViewController* composer = meetingDataSource())
        updateModel(*composer->meeting());
}

void MeetingComposerInformationTableViewController::viewWillAppear(bool animated)
{
    MeetingComposerTableViewController::viewWillAppear(animated);
    if (m_fakePageControl)
        m_fakePageControl->setHidden(true);
    // Paired with the deregistration in viewWillDisappear, so keyboard events reach only the page
    // on screen.
    registerForKeyboardNotifications();
}

void MeetingComposerInformationTableViewController::viewWillDisappear(bool animated)
{
    // Done before the base runs, and the base goes on to save the model.
    deregisterFromKeyboardNotifications();
    MeetingComposerTableViewController::viewWillDisappear(animated);
}

void MeetingComposerInformationTableViewController::datePicked(ui::StoryboardSegue*)
{
    platform::console(QStringLiteral("date picked..."));
    platform::console(QStringLiteral("updating date..."));
    // Unwind target from the picker, whose prepare has already stored the date in the meeting, so
    // only the button needs updating.
    showStartDate();
}

void MeetingComposerInformationTableViewController::datePickCancelled(ui::StoryboardSegue*)
{
}

void MeetingComposerInformationTableViewController::updateView()
{
    // The opener sets the meeting before the view exists; viewDidLoad fills the controls then.
    if (!m_titleField || !m_durationField || !m_locationField)
        return;
    if (m_meeting->title())
        m_titleField->setText(*m_meeting->title());
    platform::console(QStringLiteral("updating date..."));
    showStartDate();
    if (m_meeting->duration())
        m_durationField->setText(QString::number(*m_meeting->duration()));
    if (m_meeting->location())
        m_locationField->setText(*m_meeting->location());
}

void MeetingComposerInformationTableViewController::showStartDate()
{
    const std::optional<QDateTime>& startDate = m_meeting->startDate();
    if (!m_dateButton || !startDate)
        return;
    platform::console(QStringLiteral("to...") + DebugForm::date(*startDate));
    // If the helper gives no string, the button title is set empty.
    m_dateButton->setTitle(DateHelper::dateAndTimeString(startDate).value_or(QString()), ui::Button::State::Normal);
    m_dateButton->setTitleColor(ui::Color::black(), ui::Button::State::Normal);
}

bool MeetingComposerInformationTableViewController::textFieldShouldReturn(ui::TextField*)
{
    if (m_fakePageControl)
        m_fakePageControl->setHidden(true);
    view()->endEditing(true);
    // Returning false keeps the return key from being handled as input; editing is ended instead.
    return false;
}

void MeetingComposerInformationTableViewController::registerForKeyboardNotifications()
{
    // Removes any earlier connections first, so appearing twice never connects the handlers twice.
    deregisterFromKeyboardNotifications();
    ui::KeyboardNotifications& center = ui::KeyboardNotifications::defaultCenter();
    m_keyboardShowConnection = connect(&center, &ui::KeyboardNotifications::keyboardWillShow, this,
                                       &MeetingComposerInformationTableViewController::keyboardWasShown);
    m_keyboardHideConnection = connect(&center, &ui::KeyboardNotifications::keyboardWillHide, this,
                                       &MeetingComposerInformationTableViewController::keyboardWillBeHidden);
}

void MeetingComposerInformationTableViewController::deregisterFromKeyboardNotifications()
{
    // Disconnecting a connection that was never made, or was already removed, simply has no
    // effect.
    disconnect(m_keyboardShowConnection);
    disconnect(m_keyboardHideConnection);
}

void MeetingComposerInformationTableViewController::keyboardWasShown()
{
    if (m_fakePageControl)
        m_fakePageControl->setHidden(false);
}

void MeetingComposerInformationTableViewController::keyboardWillBeHidden()
{
    if (m_fakePageControl)
        m_fakePageControl->setHidden(true);
    view()->endEditing(true);
}

std::optional<qint64> MeetingComposerInformationTableViewController::durationFromText(const QString& text)
{
    // Anchored, so the whole text must match: "+15" and "-3" pass, while "15 min", " 15" and ""
    // give nullopt.
    static const QRegularExpression wholeNumber(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!wholeNumber.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 minutes = text.toLongLong(&ok);
    // toLongLong fails on a digit string beyond the 64-bit range, such as one of 20 digits, and
    // that gives nullopt.
    if (!ok)
        return std::nullopt;
    return minutes;
}

void MeetingComposerInformationTableViewController::updateModel(Meeting& meeting)
{
    // With any outlet missing, the meeting is left untouched.
    if (!m_titleField || !m_durationField || !m_locationField)
        return;
    meeting.setTitle(textOf(*m_titleField));
    meeting.setDuration(durationFromText(m_durationField->text()));
    meeting.setLocation(textOf(*m_locationField));
}
