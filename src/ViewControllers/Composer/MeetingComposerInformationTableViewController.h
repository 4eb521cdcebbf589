#pragma once

#include "Model/Meeting.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextFieldDelegate.h"
#include "ViewControllers/Composer/MeetingComposerTableViewController.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace ui {
class StoryboardSegue;
}

// The composer's first page: the meeting's title, duration and location in text fields, which reach the meeting
// when the page saves its model, and the start date, which the date picker writes into the meeting itself.
class MeetingComposerInformationTableViewController : public MeetingComposerTableViewController,
                                                      public ui::TextFieldDelegate {
    Q_OBJECT
public:
    explicit MeetingComposerInformationTableViewController(ui::TableView::Style style = ui::TableView::Style::Plain,
                                                           QObject* parent = nullptr);

    const std::shared_ptr<Meeting>& meeting() const { return m_meeting; }
    void setMeeting(const std::shared_ptr<Meeting>& meeting);

    ui::TextField* titleField() const { return m_titleField; }
    void setTitleField(ui::TextField* field) { m_titleField = field; }
    ui::Button* dateButton() const { return m_dateButton; }
    void setDateButton(ui::Button* button) { m_dateButton = button; }
    ui::TextField* durationField() const { return m_durationField; }
    void setDurationField(ui::TextField* field) { m_durationField = field; }
    ui::TextField* locationField() const { return m_locationField; }
    void setLocationField(ui::TextField* field) { m_locationField = field; }
    // Shows the page dots while the keyboard hides those of the page view controller.
    ui::PageControl* fakePageControl() const { return m_fakePageControl; }
    void setFakePageControl(ui::PageControl* control) { m_fakePageControl = control; }

    void viewDidLoad() override;
    void saveModel() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    Q_INVOKABLE void datePicked(ui::StoryboardSegue* segue);
    Q_INVOKABLE void datePickCancelled(ui::StoryboardSegue* segue);

    // Fills the controls from the meeting; absent values leave a control as it is.
    void updateView();
    bool textFieldShouldReturn(ui::TextField* textField) override;

    void registerForKeyboardNotifications();
    void deregisterFromKeyboardNotifications();
    void keyboardWasShown();
    void keyboardWillBeHidden();

    // A whole number of minutes: an optional sign and ASCII digits only, within the 64-bit range.
    static std::optional<qint64> durationFromText(const QString& text);

private:
    void showStartDate();
    void updateModel(Meeting& meeting);

    std::shared_ptr<Meeting> m_meeting;
    QPointer<ui::TextField> m_titleField;
    QPointer<ui::Button> m_dateButton;
    QPointer<ui::TextField> m_durationField;
    QPointer<ui::TextField> m_locationField;
    QPointer<ui::PageControl> m_fakePageControl;
    QMetaObject::Connection m_keyboardShowConnection;
    QMetaObject::Connection m_keyboardHideConnection;
};
