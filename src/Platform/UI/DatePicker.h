#pragma once

#include "Platform/UI/DatePickerInput.h"
#include "Platform/UI/DatePickerMode.h"
#include "Platform/UI/View.h"

#include <QDateTime>

namespace ui {

// Picks a date, a time or both, as a phone's wheels do: a column for each part of the date, stepped with the
// chevrons above and below it, the mouse wheel or the keys. The date shown is kept on the minute interval and not
// before the minimum date; a change by the person sends valueChanged, a date set from code does not.
class DatePicker : public View {
    Q_OBJECT
public:
    using Mode = DatePickerMode;

    explicit DatePicker(QWidget* parent = nullptr);
    explicit DatePicker(const QRectF& frame, QWidget* parent = nullptr);
    ~DatePicker() override;

    QDateTime date() const { return m_date; }
    void setDate(const QDateTime& date);
    QDateTime minimumDate() const { return m_minimumDate; }
    // An invalid date means no minimum.
    void setMinimumDate(const QDateTime& date);
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    int minuteInterval() const { return m_minuteInterval; }
    // Intervals that do not divide an hour evenly are ignored, as on the platform.
    void setMinuteInterval(int minutes);

    // A date moved onto the picker's minute interval (down to the interval) and up to its minimum.
    QDateTime constrained(const QDateTime& date) const;

    // The input inside, for tests that drive it.
    DatePickerInput* dateTimeEdit() const { return m_edit; }

    void layoutSubviews() override;
    void tintColorDidChange() override;

signals:
    void valueChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void userChanged(const QDateTime& date);
    void show(const QDateTime& date);

    DatePickerInput* m_edit = nullptr;
    QDateTime m_date;
    QDateTime m_minimumDate;
    Mode m_mode = Mode::DateAndTime;
    int m_minuteInterval = 1;
};

}  // namespace ui
