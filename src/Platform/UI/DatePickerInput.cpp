/*
 * Draws and drives a date picker's face on top of a QDateTimeEdit: the spin box keeps the date,
 * the current section and all typing, while an invisible line edit inside takes the keys and this
 * widget paints columns from the result. The mode picks both the columns and the display format,
 * so each column's section exists in the edit's text. faceGeometry sizes the font and lays out the
 * columns afresh on every call, and partRect, columnAt and paintEvent all rely on it. Mouse
 * presses, the wheel, focus and Tab all end in focusColumn or stepBy, so each input way steps the
 * same column.
 */
#include "Platform/UI/DatePickerInput.h"

#include "Platform/UI/Color.h"
#include "Platform/UI/View.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>

namespace ui {

namespace {

using Column = DatePickerInput::Column;
using Part = DatePickerInput::Part;

// The font shrinks one point at a time from the largest size until the columns fit, and stops at
// the smallest size even if they still do not.
constexpr double largestFontSize = 24;
constexpr double smallestFontSize = 11;
// The band, the room between columns and the chevrons, in parts of the font size.
constexpr double bandHeightPerFontSize = 1.8;
constexpr double gapPerFontSize = 0.8;
constexpr double chevronWidth = 18;
constexpr double chevronHeight = 9;
constexpr double chevronStroke = 2.5;
// A chevron sits in the middle of its part, but never further than this from the band.
constexpr double chevronMostDistance = 34;
const Color valueColor = Color::fromWhite(0.1);
const Color hairlineColor(0, 0, 0, 0.15);
const Color dimmedColor = Color::fromWhite(0.5, 0.3);

// Column order is also the left-to-right layout order and the Tab order.
QList<Column> columnsFor(DatePickerMode mode)
{
    switch (mode) {
    case DatePickerMode::Time: return {Column::Hour, Column::Minute, Column::Meridiem};
    case DatePickerMode::Date: return {Column::Month, Column::Day, Column::Year};
    case DatePickerMode::DateAndTime: return {Column::Date, Column::Hour, Column::Minute, Column::Meridiem};
    }
    return {};
}

// Each format holds a section for every column of the same mode, so focusColumn can always find
// one; the weekday in the date-and-time format has no column of its own.
QString displayFormatFor(DatePickerMode mode)
{
    switch (mode) {
    case DatePickerMode::Time: return QStringLiteral("h:mm AP");
    case DatePickerMode::Date: return QStringLiteral("MMM d, yyyy");
    case DatePickerMode::DateAndTime: return QStringLiteral("ddd MMM d  h:mm AP");
    }
    return {};
}

// The section the keys type into when the column has the focus.
QDateTimeEdit::Section sectionOf(Column column)
{
    switch (column) {
    // The date column steps by days, so typing into it starts at the day section.
    case Column::Date:
    case Column::Day: return QDateTimeEdit::DaySection;
    case Column::Month: return QDateTimeEdit::MonthSection;
    case Column::Year: return QDateTimeEdit::YearSection;
    case Column::Hour: return QDateTimeEdit::HourSection;
    case Column::Minute: return QDateTimeEdit::MinuteSection;
    case Column::Meridiem: return QDateTimeEdit::AmPmSection;
    }
    return QDateTimeEdit::NoSection;
}

// What a column shows of a date; the hour counts to twelve, as the half of the day always has a column beside it.
QString textOf(const QLocale& locale, const QDateTime& date, Column column)
{
    switch (column) {
    case Column::Date: return locale.toString(date, QStringLiteral("ddd MMM d"));
    case Column::Month: return locale.toString(date, QStringLiteral("MMM"));
    case Column::Day: return locale.toString(date, QStringLiteral("d"));
    case Column::Year: return locale.toString(date, QStringLiteral("yyyy"));
    case Column::Hour: {
        // For example, hour 0 shows as 12 and hour 13 shows as 1.
        const int hour = date.time().hour() % 12;
        return locale.toString(hour == 0 ? 12 : hour);
    }
    case Column::Minute: return locale.toString(date, QStringLiteral("mm"));
    case Column::Meridiem: return locale.toString(date, QStringLiteral("AP"));
    }
    return {};
}

// Texts as wide as a column ever gets: every month, weekdays, two-digit days, hours and minutes, both halves.
QList<QDateTime> widthSamples()
{
    // Twelve samples cover every month and hours from 0 to 22, so both halves and one- and
    // two-digit hours are measured.
    QList<QDateTime> samples;
    for (int i = 0; i < 12; ++i)
        samples.append(QDateTime(QDate(2026, i + 1, 28), QTime(2 * i, 5 * i)));
    return samples;
}

void drawChevron(QPainter& painter, const QPointF& center, bool pointsUp, const Color& color)
{
    // The outer ends sit half a chevron's height on one side of the centre and the tip sits on the
    // other side, so an up chevron has its tip above the centre.
    const double rise = (pointsUp ? -1 : 1) * chevronHeight / 2;
    QPainterPath path;
    path.moveTo(center.x() - chevronWidth / 2, center.y() - rise);
    path.lineTo(center.x(), center.y() + rise);
    path.lineTo(center.x() + chevronWidth / 2, center.y() - rise);
    painter.setPen(QPen(color.toQColor(), chevronStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

}  // namespace

DatePickerInput::DatePickerInput(QWidget* parent) : QDateTimeEdit(parent)
{
    setFrame(false);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    // F4 or Alt+Down opens a month calendar.
    setCalendarPopup(true);
    setTimeSpec(Qt::LocalTime);
    // The line inside takes the keys and the typing; the face draws what it would show.
    QLineEdit* line = lineEdit();
    // Opacity 0 hides the line edit but keeps it working, so the cursor, selection and typing
    // still update the current section that the face reads.
    auto* invisible = new QGraphicsOpacityEffect(line);
    invisible->setOpacity(0);
    line->setGraphicsEffect(invisible);
    // Presses pass through the line edit to this widget, so mousePressEvent can map them to
    // columns and chevrons.
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->installEventFilter(this);
    // The face is drawn from dateTime and currentSection, so any change to the text or cursor
    // needs a repaint.
    connect(line, &QLineEdit::textChanged, this, [this] { update(); });
    connect(line, &QLineEdit::cursorPositionChanged, this, [this] { update(); });
    // Columns and display format are set together so a new input is never without columns.
    setMode(DatePickerMode::DateAndTime);
}

DatePickerInput::~DatePickerInput() = default;

void DatePickerInput::setMode(DatePickerMode mode)
{
    m_columns = columnsFor(mode);
    setDisplayFormat(displayFormatFor(mode));
    update();
}

void DatePickerInput::setMinuteInterval(int minutes)
{
    // Zero or a negative interval becomes 1, so a minute step always moves the time.
    m_minuteInterval = std::max(1, minutes);
    update();
}

void DatePickerInput::setConstraint(std::function<QDateTime(const QDateTime&)> constraint)
{
    m_constraint = std::move(constraint);
    update();
}

std::optional<Column> DatePickerInput::focusedColumn() const
{
    const bool showsDate = m_columns.contains(Column::Date);
    std::optional<Column> column;
    switch (currentSection()) {
    // In date-and-time mode the day, month and year sections all belong to the single date column.
    case DaySection: column = showsDate ? Column::Date : Column::Day; break;
    case MonthSection: column = showsDate ? Column::Date : Column::Month; break;
    case YearSection: column = showsDate ? Column::Date : Column::Year; break;
    case HourSection: column = Column::Hour; break;
    case MinuteSection: column = Column::Minute; break;
    case AmPmSection: column = Column::Meridiem; break;
    // The weekday section and any other section map to no column.
    default: break;
    }
    // A section whose column this mode does not show gives none, so callers never get a column
    // missing from m_columns.
    if (column && !m_columns.contains(*column))
        return std::nullopt;
    return column;
}

QString DatePickerInput::columnText(Column column) const
{
    return textOf(locale(), dateTime(), column);
}

Font DatePickerInput::valueFont() const
{
    return Font::systemFont(faceGeometry().fontSize);
}

DatePickerInput::Geometry DatePickerInput::faceGeometry() const
{
    Geometry result;
    const double width = this->width();
    // Without columns the geometry stays empty, and partRect and columnAt find nothing.
    if (m_columns.isEmpty())
        return result;
    // The current date is measured too, so a text wider than every sample still fits.
    QList<QDateTime> samples = widthSamples();
    samples.append(dateTime());

    // The largest size at which every column's widest text fits, with room between them.
    QList<double> widths;
    double fontSize = largestFontSize;
    for (;; --fontSize) {
        const QFontMetricsF metrics(Font::systemFont(fontSize).toQFont());
        widths.clear();
        // The gap allowance is per column: at 20 points with four columns it is 0.8 × 20 × 4 = 64
        // pixels added to the widest texts.
        double needed = gapPerFontSize * fontSize * m_columns.size();
        for (const Column column : m_columns) {
            double widest = 0;
            for (const QDateTime& sample : samples)
                widest = std::max(widest, metrics.horizontalAdvance(textOf(locale(), sample, column)));
            widths.append(widest);
            needed += widest;
        }
        if (needed <= width || fontSize <= smallestFontSize)
            break;
    }
    result.fontSize = fontSize;

    // The band is 1.8 font sizes tall but never taller than the widget; at 20 points it is 36
    // pixels, centred vertically.
    const double bandHeight = std::min(double(height()), bandHeightPerFontSize * fontSize);
    result.bandTop = (height() - bandHeight) / 2;
    result.bandBottom = result.bandTop + bandHeight;
    // The room left over goes to every column alike, so the columns fill the width.
    double total = 0;
    for (const double columnWidth : widths)
        total += columnWidth;
    // The gap allowance is not kept as such: all leftover width, gaps included, is shared out. For
    // example, a width of 300 and text widths totalling 200 over four columns add 25 to each.
    const double extra = (width - total) / m_columns.size();
    double x = 0;
    for (const double columnWidth : widths) {
        // When the texts overflow even at the smallest size, extra is negative and a column can
        // shrink to zero width, never below.
        const double shown = std::max(0.0, columnWidth + extra);
        result.values.append(QRectF(x, result.bandTop, shown, bandHeight));
        x += shown;
    }
    return result;
}

QRectF DatePickerInput::partRect(Column column, Part part) const
{
    const qsizetype index = m_columns.indexOf(column);
    if (index < 0)
        return QRectF();
    const Geometry shape = faceGeometry();
    const QRectF value = shape.values.at(index);
    switch (part) {
    // The step-up part runs from the widget's top to the band and the step-down part from the band
    // to the bottom, both as wide as the column's value.
    case Part::StepUp: return QRectF(value.left(), 0, value.width(), shape.bandTop);
    case Part::Value: return value;
    case Part::StepDown: return QRectF(value.left(), shape.bandBottom, value.width(), height() - shape.bandBottom);
    }
    return QRectF();
}

std::optional<Column> DatePickerInput::columnAt(const QPointF& point) const
{
    // Only the horizontal position chooses the column; any height within the widget counts, so the
    // chevron areas belong to their column too.
    if (point.y() < 0 || point.y() > height())
        return std::nullopt;
    const Geometry shape = faceGeometry();
    for (qsizetype i = 0; i < shape.values.size(); ++i) {
        const QRectF value = shape.values.at(i);
        if (point.x() >= value.left() && point.x() < value.right())
            return m_columns.at(i);
    }
    return std::nullopt;
}

QDateTime DatePickerInput::stepped(const QDateTime& date, Column column, int steps) const
{
    switch (column) {
    case Column::Date:
    case Column::Day: return date.addDays(steps);
    case Column::Month: return date.addMonths(steps);
    case Column::Year: return date.addYears(steps);
    case Column::Hour: return date.addSecs(3600LL * steps);
    // One minute step moves by the interval; with an interval of 15, three steps move 45 minutes.
    case Column::Minute: return date.addSecs(60LL * m_minuteInterval * steps);
    case Column::Meridiem:
        // The other half of the same day, however many steps.
        if (steps % 2 == 0)
            return date;
        return date.addSecs(date.time().hour() < 12 ? 12 * 3600 : -12 * 3600);
    }
    return date;
}

bool DatePickerInput::canStep(Column column, int steps) const
{
    // Without a constraint any step that moves the date counts; with one, a step it clamps back to
    // the current date, such as stepping below a minimum already shown, counts as none.
    const QDateTime target = stepped(dateTime(), column, steps);
    return (m_constraint ? m_constraint(target) : target) != dateTime();
}

void DatePickerInput::stepBy(int steps)
{
    const std::optional<Column> column = focusedColumn();
    if (!column || isReadOnly())
        return;
    // The date is set as stepped, without the constraint applied here.
    setDateTime(stepped(dateTime(), *column, steps));
    // The same column is focused again after the new date is set.
    focusColumn(*column);
}

QAbstractSpinBox::StepEnabled DatePickerInput::stepEnabled() const
{
    // Every step is allowed; the picker's constraint keeps the result in range.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void DatePickerInput::focusColumn(Column column)
{
    // Selecting the section is what makes the keys, the wheel and typing act on this column.
    setCurrentSection(sectionOf(column));
    update();
}

void DatePickerInput::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const Geometry shape = faceGeometry();
    const auto* view = qobject_cast<const View*>(parentWidget());
    // The tint follows the parent View's tint; a parent that is no View gives the system blue.
    const Color tint = view ? view->tintColor() : Color::systemBlue();

    // The lower hairline is drawn one pixel inside the band so both lines lie within it.
    for (const double y : {shape.bandTop, shape.bandBottom - 1})
        painter.fillRect(QRectF(0, y, width(), 1), hairlineColor.toQColor());

    // A column is tinted only while this widget has the focus, so an unfocused picker shows all
    // values in the plain colour.
    const std::optional<Column> focused = hasFocus() ? focusedColumn() : std::nullopt;
    painter.setFont(Font::systemFont(shape.fontSize).toQFont());
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const Column column = m_columns.at(i);
        painter.setPen((column == focused ? tint : valueColor).toQColor());
        painter.drawText(shape.values.at(i), Qt::AlignCenter, columnText(column));

        const QRectF up = partRect(column, Part::StepUp);
        const QRectF down = partRect(column, Part::StepDown);
        // Each chevron sits in the middle of its part but is pulled toward the band when the part
        // is tall: with a band top at 100, the up chevron sits at 66 rather than 50.
        const double upY = std::max(up.center().y(), up.bottom() - chevronMostDistance);
        const double downY = std::min(down.center().y(), down.top() + chevronMostDistance);
        // A chevron whose step the constraint would undo is drawn dimmed rather than hidden.
        drawChevron(painter, QPointF(up.center().x(), upY), true, canStep(column, 1) ? tint : dimmedColor);
        drawChevron(painter, QPointF(down.center().x(), downY), false, canStep(column, -1) ? tint : dimmedColor);
    }
}

void DatePickerInput::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are ignored so they go on to the parent widget.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF point = event->position();
    const std::optional<Column> column = columnAt(point);
    if (!column)
        return;
    setFocus(Qt::MouseFocusReason);
    // A press on the value itself only focuses its column; only the chevron parts step.
    focusColumn(*column);
    if (partRect(*column, Part::StepUp).contains(point))
        stepBy(1);
    else if (partRect(*column, Part::StepDown).contains(point))
        stepBy(-1);
}

void DatePickerInput::wheelEvent(QWheelEvent* event)
{
    // The column under the pointer gets the focus first, so the base class's wheel handling steps
    // that column through stepBy.
    if (const std::optional<Column> column = columnAt(event->position()))
        focusColumn(*column);
    QDateTimeEdit::wheelEvent(event);
}

void DatePickerInput::focusInEvent(QFocusEvent* event)
{
    // The base class runs first because it may put the current section on the weekday, which has
    // no column.
    QDateTimeEdit::focusInEvent(event);
    // The weekday of the date column is no column of its own: the keys would step nothing.
    if (!focusedColumn() && !m_columns.isEmpty())
        focusColumn(m_columns.first());
}

bool DatePickerInput::focusNextPrevChild(bool next)
{
    const std::optional<Column> column = focusedColumn();
    // No focused column gives -1, which hands Tab on to the window's focus chain; so does Tab past
    // the last column or Shift+Tab before the first.
    const qsizetype target = column ? m_columns.indexOf(*column) + (next ? 1 : -1) : -1;
    if (target < 0 || target >= m_columns.size())
        return QAbstractSpinBox::focusNextPrevChild(next);
    focusColumn(m_columns.at(target));
    return true;
}

bool DatePickerInput::eventFilter(QObject* watched, QEvent* event)
{
    // The line edit holds the real keyboard focus, so its focus changes repaint the face and turn
    // the column tint on or off.
    if (watched == lineEdit() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QDateTimeEdit::eventFilter(watched, event);
}

}  // namespace ui
