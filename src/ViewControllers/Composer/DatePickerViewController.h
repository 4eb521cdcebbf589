#pragma once

#include "Platform/UI/DatePicker.h"
#include "ViewControllers/TovraViewController.h"

#include <QDateTime>
#include <QPointer>

// Picks the meeting's start date, never before the next five-minute mark; "Date Picked" writes it into the
// information page's meeting.
class DatePickerViewController : public TovraViewController {
    Q_OBJECT
public:
    explicit DatePickerViewController(QObject* parent = nullptr);

    ui::DatePicker* datePicker() const { return m_datePicker; }
    void setDatePicker(ui::DatePicker* picker) { m_datePicker = picker; }

    void viewDidLoad() override;
    void prepare(ui::StoryboardSegue& segue, QObject* sender) override;

    // The next whole five minutes of the hour after now (now itself on one), seconds kept.
    static QDateTime minimumDate(const QDateTime& now);

private:
    QPointer<ui::DatePicker> m_datePicker;
};
