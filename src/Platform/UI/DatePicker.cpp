/*
 * Wraps a DatePickerInput and keeps m_date as the value, snapped to the minute interval and lifted
 * to the minimum date. Changes from code go through setDate and show(), which block the input's
 * signals, so valueChanged() fires only for the user's edits. Those arrive in userChanged, are
 * constrained, written back to the input if altered, and announced only when the stored value
 * changes.
 */
#include "Platform/UI/DatePicker.h"

#include <QSignalBlocker>

namespace ui {

DatePicker::DatePicker(QWidget* parent) : DatePicker(QRectF(), parent) {}

DatePicker::DatePicker(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    m_edit = new DatePickerInput(this);
    m_edit->setObjectName(QStringLiteral("datePickerInput"));
    m_edit->setConstraint([this](const QDateTime& date) { return constrained(date); });
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &DatePicker::userChanged);
    // The input gets the mode before the first date is shown.
    setMode(m_mode);
    setDate(QDateTime::currentDateTime());
    layoutSubviews();
}

DatePicker::~DatePicker() = default;

QDateTime DatePicker::constrained(const QDateTime& date) const
{
    if (!date.isValid())
        return date;
    const auto snapped = [this](const QDateTime& value) {
        if (m_mode == Mode::Date)
            return value;
        QDateTime result = value;
        const QTime time = value.time();
        // Minutes round down to the interval, so with 15 minutes 10:52 becomes 10:45; QTime(h, m)
        // also drops seconds.
        result.setTime(QTime(time.hour(), time.minute() - time.minute() % m_minuteInterval));
        return result;
    };
    QDateTime result = snapped(date);
    if (m_minimumDate.isValid() && result < m_minimumDate) {
        // The first step of the interval at or after the minimum.
        result = snapped(m_minimumDate);
        // Snapping the minimum can fall before it: a minimum of 10:52 with interval 15 snaps to
        // 10:45, so one interval is added to reach 11:00.
        if (result < m_minimumDate)
            result = m_mode == Mode::Date ? m_minimumDate : result.addSecs(60 * m_minuteInterval);
    }
    return result;
}

void DatePicker::show(const QDateTime& date)
{
    const QSignalBlocker blocker(m_edit);
    m_edit->setDateTime(date);
}

void DatePicker::setDate(const QDateTime& date)
{
    // An invalid date is ignored and the current value stays.
    if (!date.isValid())
        return;
    m_date = constrained(date);
    show(m_date);
}

void DatePicker::setMinimumDate(const QDateTime& date)
{
    m_minimumDate = date;
    {
        const QSignalBlocker blocker(m_edit);
        if (date.isValid())
            m_edit->setMinimumDateTime(date);
        else
            m_edit->clearMinimumDateTime();
    }
    // Reapplying the current date moves it up to a new minimum without emitting valueChanged().
    if (m_date.isValid())
        setDate(m_date);
}

void DatePicker::setMode(Mode mode)
{
    m_mode = mode;
    m_edit->setMode(mode);
}

void DatePicker::setMinuteInterval(int minutes)
{
    // Only intervals from 1 to 30 that divide an hour are accepted, so 7 is refused and 15 is
    // kept; a refused value changes nothing.
    if (minutes < 1 || minutes > 30 || 60 % minutes != 0)
        return;
    m_minuteInterval = minutes;
    m_edit->setMinuteInterval(minutes);
    if (m_date.isValid())
        setDate(m_date);
}

void DatePicker::userChanged(const QDateTime& date)
{
    const QDateTime value = constrained(date);
    // When the constraint altered the user's pick, the input is corrected without sending its
    // signal again.
    if (value != date)
        show(value);
    // No signal is sent when the constrained pick equals the stored value, as when it snaps back
    // onto the same step.
    if (value == m_date)
        return;
    m_date = value;
    emit valueChanged();
}

void DatePicker::layoutSubviews()
{
    // The input covers the whole view from its origin, sized by pixelRect(frame()).
    m_edit->setGeometry(QRect(QPoint(0, 0), pixelRect(frame()).size()));
}

void DatePicker::showEvent(QShowEvent* event)
{
    View::showEvent(event);
    // The columns take the keys as soon as the picker shows, as a phone's wheels need no tap first.
    m_edit->setFocus(Qt::OtherFocusReason);
}

void DatePicker::tintColorDidChange()
{
    // The base class handles the tint change first.
    View::tintColorDidChange();
    // The input draws its chevrons in the tint.
    m_edit->update();
}

}  // namespace ui
