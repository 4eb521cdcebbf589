#pragma once

#include "Platform/UI/DatePickerMode.h"
#include "Platform/UI/Font.h"

#include <QDateTimeEdit>
#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

namespace ui {

// The face of a date picker: a column for each part of the date, its value large in a middle band between
// hairlines, with a chevron above that steps it later and one below that steps it earlier. The mouse wheel steps
// the column under the pointer; the keys step the focused column (up, down), move between columns (left, right,
// tab) and type digits into it. What a step gives goes through the picker's constraint.
class DatePickerInput : public QDateTimeEdit {
public:
    enum class Column { Date, Month, Day, Year, Hour, Minute, Meridiem };
    enum class Part { StepUp, Value, StepDown };

    explicit DatePickerInput(QWidget* parent = nullptr);
    ~DatePickerInput() override;

    void setMode(DatePickerMode mode);
    // How far a step of the minute column goes.
    void setMinuteInterval(int minutes);
    // What the picker keeps of a date; a step it would undo shows dimmed.
    void setConstraint(std::function<QDateTime(const QDateTime&)> constraint);

    QList<Column> columns() const { return m_columns; }
    // The column the keys step; none when the section under the cursor belongs to no column.
    std::optional<Column> focusedColumn() const;
    QString columnText(Column column) const;
    // Where a column's part lies, in this widget's coordinates; empty for a column the mode does not show.
    QRectF partRect(Column column, Part part) const;
    Font valueFont() const;
    // Whether a step of the column would change the date once constrained.
    bool canStep(Column column, int steps) const;

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Tab moves to the next column, not to the next part of the same one.
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Geometry {
        QList<QRectF> values;  // one per column, across the band
        double bandTop = 0;
        double bandBottom = 0;
        double fontSize = 0;
    };
    Geometry faceGeometry() const;
    std::optional<Column> columnAt(const QPointF& point) const;
    void focusColumn(Column column);
    QDateTime stepped(const QDateTime& date, Column column, int steps) const;

    QList<Column> m_columns;
    int m_minuteInterval = 1;
    std::function<QDateTime(const QDateTime&)> m_constraint;
};

}  // namespace ui
