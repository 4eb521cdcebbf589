/*
 * Builds and fills the dashboard's statistics row. It shows the meeting hours for the chosen
 * period (week, month or all) and for the period before it, the percentage change with an up or
 * down triangle, an arc comparing the two sums, and a line graph of the period's minutes. make
 * builds every subview and connects the three period buttons to changePeriod. setPeriod, or a tap
 * on one of those buttons, runs update, which reads MeetingDatabase::meetingMinutesData,
 * recomputes both sums and refreshes the labels, the arc and the graph. The cell is the graph's
 * data source and answers yValueForX from m_currentSlice.
 */
#include "Cells/DashboardStatisticsTableViewCell.h"

#include "Database/MeetingDatabase.h"
#include "Helpers/TovraColor.h"
#include "Model/DebugForm.h"
#include "Platform/Console.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Points within a cell 386 high: the period caption at 20, the figures at 40, the captions and
// percentage at 96, the graph from 136 to 306 and the period buttons from 326 to 366.
constexpr double inset = 20;
constexpr double arcSide = 68;
constexpr double cellHeight = 386;
constexpr double figureTop = 40;
constexpr double figureHeight = 56;
constexpr double captionTop = 96;
constexpr double captionHeight = 16;
constexpr double previousColumn = 140;
constexpr double percentTop = 96;
constexpr double percentHeight = 24;
constexpr double triangleSide = 10;
constexpr double graphTop = 136;
constexpr double graphHeight = 170;
constexpr double buttonTop = 326;
constexpr double buttonWidth = 60;
constexpr double buttonHeight = 40;
// 2^63: doubles from -limit up to, not including, limit convert to qint64.
constexpr double limit = 9223372036854775808.0;

struct PeriodRow {
    DashboardStatisticsTableViewCell::Period period;
    const char* rawValue;
    const char* text;
};

// periodRow indexes this array by int(period), so the rows must stay in the enum's order. rawValue
// is both the button title and the text that changePeriod parses back.
constexpr PeriodRow periodRows[] = {
    {DashboardStatisticsTableViewCell::Period::Week, "wk", "past week"},
    {DashboardStatisticsTableViewCell::Period::Month, "mo", "past month"},
    {DashboardStatisticsTableViewCell::Period::All, "all", "all time"},
};

const PeriodRow& periodRow(DashboardStatisticsTableViewCell::Period period)
{
    // There is no bounds check, so period must be one of the three enumerators.
    return periodRows[int(period)];
}

// "%.0f" in the current locale.
QString wholeNumberText(double value)
{
    // Precision 0 rounds to a whole number, and the default locale may add group separators, such
    // as 1,234 in English.
    return QLocale().toString(value, 'f', 0);
}

ui::Label* makeLabel(ui::View* parent, const QString& name, const QString& text, double size, ui::Font::Weight weight,
                     const ui::Color& color)
{
    auto* label = new ui::Label(parent);
    label->setObjectName(name);
    label->setText(text);
    label->setFont(ui::Font::systemFont(size, weight));
    label->setTextColor(color);
    return label;
}

ui::Button* makePeriodButton(DashboardStatisticsTableViewCell* cell, DashboardStatisticsTableViewCell::Period period)
{
    auto* button = new ui::Button(ui::Button::Type::Custom, cell->contentView());
    // The raw value becomes both the title and the object name, for example "wk" and "wkButton".
    const QString title = DashboardStatisticsTableViewCell::rawValue(period);
    button->setObjectName(title + QStringLiteral("Button"));
    button->setTitle(title);
    button->setTitleColor(TovraColor::lightGrey());
    button->setTitleFont(ui::Font::systemFont(17, ui::Font::Weight::Regular));
    // The tap hands the button back, and changePeriod reads the period from its title.
    QObject::connect(button, &ui::Button::tapped, cell, [cell, button] { cell->changePeriod(button); });
    return button;
}

}  // namespace

std::optional<DashboardStatisticsTableViewCell::Period> DashboardStatisticsTableViewCell::periodFromRawValue(
    const QString& rawValue)
{
    for (const PeriodRow& row : periodRows) {
        if (rawValue == QLatin1String(row.rawValue))
            return row.period;
    }
    return std::nullopt;
}

QString DashboardStatisticsTableViewCell::rawValue(Period period)
{
    return QLatin1String(periodRow(period).rawValue);
}

QString DashboardStatisticsTableViewCell::periodText(Period period)
{
    return QLatin1String(periodRow(period).text);
}

DashboardStatisticsTableViewCell::DashboardStatisticsTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(reuseIdentifier, parent)
{
}

DashboardStatisticsTableViewCell::~DashboardStatisticsTableViewCell() = default;

void DashboardStatisticsTableViewCell::setPeriod(Period period)
{
    m_period = period;
    update();
}

void DashboardStatisticsTableViewCell::setLineGraphView(LineGraphView* view)
{
    m_lineGraphView = view;
    if (view)
        view->setDataSource(this);
}

void DashboardStatisticsTableViewCell::changePeriod(ui::Button* sender)
{
    // A button without a title label or with an empty title is ignored; an unknown title leaves
    // the period as it is.
    if (!sender || !sender->titleLabel())
        return;
    const QString title = sender->titleLabel()->text();
    if (title.isEmpty())
        return;
    if (const std::optional<Period> period = periodFromRawValue(title))
        setPeriod(*period);
}

void DashboardStatisticsTableViewCell::update()
{
    updateStatistics();
    updatePeriodTexts();
}

QRectF DashboardStatisticsTableViewCell::arcFrame(double cellWidth)
{
    // A 68-point square 20 from the top and right edges: a width of 375 puts its left side at 287.
    return QRectF(cellWidth - arcSide - inset, inset, arcSide, arcSide);
}

void DashboardStatisticsTableViewCell::updateArcView()
{
    // The old arc is always taken off the view, so without both sums no arc remains; the
    // assignment below then destroys it.
    if (m_previousTimeArcView)
        m_previousTimeArcView->removeFromSuperview();
    if (!m_currentSum || !m_previousSum)
        return;
    m_previousTimeArcView = std::make_unique<ArcView>(arcFrame(frame().width()));
    // When the current sum is lower, the arc starts at −π/2 and spans current/previous of a full
    // turn: 3 hours against 4 ends at 0.75·2π − π/2 = π. Otherwise setup runs with its defaults.
    if (*m_currentSum < *m_previousSum)
        m_previousTimeArcView->setup(-std::numbers::pi / 2,
                                     (*m_currentSum / *m_previousSum) * 2 * std::numbers::pi - std::numbers::pi / 2);
    else
        m_previousTimeArcView->setup();
    addSubview(m_previousTimeArcView.get());
    m_previousTimeArcView->animateArc(1.0);
}

void DashboardStatisticsTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    const QRectF arc = arcFrame(width);
    if (m_currentPeriodLabel)
        m_currentPeriodLabel->setFrame(QRectF(inset, inset, std::max(0.0, arc.left() - 2 * inset), captionHeight + 4));
    if (m_timeInCurrentPeriodLabel)
        m_timeInCurrentPeriodLabel->setFrame(QRectF(inset, figureTop, previousColumn - 2 * inset, figureHeight));
    if (m_timeInPrevPeriodLabel)
        m_timeInPrevPeriodLabel->setFrame(QRectF(previousColumn, figureTop, 80, figureHeight));
    if (m_prevLabel)
        m_prevLabel->setFrame(QRectF(previousColumn, captionTop, 100, captionHeight));
    // The percentage group is right-aligned to the arc's right edge: the sign is 16 wide, the
    // number 42 wide to its left, and the 10-point triangle 4 further left, centred in the
    // 24-point line.
    const double percentRight = arc.right();
    if (m_percentSignLabel)
        m_percentSignLabel->setFrame(QRectF(percentRight - 16, percentTop, 16, percentHeight));
    if (m_percentDifferenceLabel)
        m_percentDifferenceLabel->setFrame(QRectF(percentRight - 16 - 42, percentTop, 42, percentHeight));
    if (m_percentDifferenceTriangleImageView)
        m_percentDifferenceTriangleImageView->setFrame(QRectF(percentRight - 16 - 42 - triangleSide - 4,
                                                              percentTop + (percentHeight - triangleSide) / 2,
                                                              triangleSide, triangleSide));
    if (m_lineGraphView)
        m_lineGraphView->setFrame(QRectF(inset, graphTop, std::max(0.0, width - 2 * inset), graphHeight));
    const QList<QPointer<ui::Button>> buttons = {m_changePeriodWeekButton, m_changePeriodMonthButton,
                                                 m_changePeriodAllButton};
    // Three 60-point buttons centred together: at a width of 375 they start at (375 − 180)/2 =
    // 97.5.
    const double buttonsLeft = (width - buttons.size() * buttonWidth) / 2;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (buttons[i])
            buttons[i]->setFrame(QRectF(buttonsLeft + i * buttonWidth, buttonTop, buttonWidth, buttonHeight));
    }

    // A new width puts a fresh arc in the new place.
    if (m_previousTimeArcView && m_previousTimeArcView->frame() == arc)
        return;
    // This also runs on the first layout, when no arc exists yet; updateArcView draws one only
    // when both sums are known.
    updateArcView();
}

double DashboardStatisticsTableViewCell::hours(qint64 minutes)
{
    // Rounds up to whole hours: 61 minutes gives 2, 60 gives 1 and 0 gives 0.
    return std::ceil(double(minutes) / 60.0);
}

std::optional<qint64> DashboardStatisticsTableViewCell::percentDifference(double currentSum, double previousSum)
{
    // Equal values are no change, also two periods of 0 hours.
    if (currentSum == previousSum)
        return 0;
    // The larger sum is divided by the smaller, so the result is never negative and only the
    // triangle shows the direction. Both 6 against 4 and 4 against 6 give round(0.5·100) = 50. A
    // current sum of 0 gives an infinite ratio, which the check below turns into nullopt.
    const double ratio = currentSum < previousSum ? previousSum / currentSum : currentSum / previousSum;
    const double percent = std::round((ratio - 1) * 100);
    // The range check keeps the conversion to qint64 defined.
    if (!std::isfinite(percent) || percent >= limit || percent < -limit)
        return std::nullopt;
    return qint64(percent);
}

void DashboardStatisticsTableViewCell::setPreviousPeriodShown(bool shown)
{
    if (m_timeInPrevPeriodLabel)
        m_timeInPrevPeriodLabel->setHidden(!shown);
    if (m_prevLabel)
        m_prevLabel->setHidden(!shown);
}

void DashboardStatisticsTableViewCell::setPercentShown(bool shown)
{
    if (m_percentDifferenceLabel)
        m_percentDifferenceLabel->setHidden(!shown);
    if (m_percentSignLabel)
        m_percentSignLabel->setHidden(!shown);
    if (m_percentDifferenceTriangleImageView)
        m_percentDifferenceTriangleImageView->setHidden(!shown);
}

void DashboardStatisticsTableViewCell::updateStatistics()
{
    const QList<qint64> series = MeetingDatabase::meetingMinutesData();
    const qsizetype n = series.size();
    // Window length in entries: 7, 30, or the whole series for All.
    const qsizetype w = m_period == Period::Week ? 7 : m_period == Period::Month ? 30 : n;

    // The last min(w, n) entries: with n = 10 and Week, indices 3 to 9.
    const QList<qint64> slice = series.mid(n - std::min(w, n));
    m_currentSlice = slice;
    qint64 currentMinutes = 0;
    for (qint64 minutes : slice)
        currentMinutes += minutes;
    m_currentSum = hours(currentMinutes);
    if (m_timeInCurrentPeriodLabel)
        m_timeInCurrentPeriodLabel->setText(wholeNumberText(*m_currentSum));

    // A previous period needs 2·w entries: with n = 10 and Week, 14 > 10, so it is hidden. All
    // hides it whenever n > 0. An empty series under All takes the other branch and shows 0 for
    // the period before.
    if (2 * w > n) {
        m_previousSum.reset();
        setPreviousPeriodShown(false);
        // With m_previousSum empty, this only removes the arc.
        updateArcView();
        setPercentShown(false);
    } else {
        qint64 previousMinutes = 0;
        // The w entries just before the slice: with n = 20 and Week, indices 6 to 12.
        for (qsizetype i = n - 2 * w; i < n - w; ++i)
            previousMinutes += series[i];
        m_previousSum = hours(previousMinutes);
        if (m_timeInPrevPeriodLabel)
            m_timeInPrevPeriodLabel->setText(wholeNumberText(*m_previousSum));
        setPreviousPeriodShown(true);
        updateArcView();

        const std::optional<qint64> percent = percentDifference(*m_currentSum, *m_previousSum);
        if (percent) {
            // Equal sums give 0 with the up triangle, because falling is false.
            const bool falling = *m_currentSum < *m_previousSum;
            if (m_percentDifferenceLabel)
                m_percentDifferenceLabel->setText(QString::number(*percent));
            if (m_percentDifferenceTriangleImageView)
                m_percentDifferenceTriangleImageView->setImage(
                    ui::Image::named(falling ? QStringLiteral("triangle_down") : QStringLiteral("triangle_up")));
        }
        // A period of 0 hours after one with hours has no percentage to show.
        setPercentShown(percent.has_value());
    }

    if (m_lineGraphView) {
        // An empty slice leaves the y maximum as it was, and the x maximum becomes −1.
        if (!slice.isEmpty())
            m_lineGraphView->setMaxYValue(double(*std::max_element(slice.begin(), slice.end())));
        m_lineGraphView->setMaxXValue(double(slice.size() - 1));
    }

    QStringList numbers;
    for (qint64 minutes : slice)
        numbers.append(QString::number(minutes));
    // Each update writes the slice's minutes to the console through DebugForm::list.
    platform::console(DebugForm::list(numbers));
}

std::optional<double> DashboardStatisticsTableViewCell::yValueForX(double x)
{
    if (!m_currentSlice)
        return std::nullopt;
    // x is floored to an entry index; NaN fails the range check and gives nullopt.
    const double index = std::floor(x);
    if (!(index >= -limit && index < limit))
        return std::nullopt;
    const qint64 i = qint64(index);
    // Asking for the index that was just answered gives nullopt, so each entry is returned once as
    // the graph walks along x.
    if (i == m_prevX)
        return std::nullopt;
    const qsizetype count = m_currentSlice->size();
    // Answering the last day lets the next pass start again at the first.
    m_prevX = i == count - 1 ? -1 : i;
    // An index out of range still updates m_prevX above before it is refused.
    if (i < 0 || i >= count)
        return std::nullopt;
    return double((*m_currentSlice)[i]);
}

void DashboardStatisticsTableViewCell::updatePeriodTexts()
{
    if (m_currentPeriodLabel)
        m_currentPeriodLabel->setText(periodText(m_period));
    // The current period's button is light blue and the others are light grey.
    const QList<std::pair<QPointer<ui::Button>, Period>> buttons = {{m_changePeriodWeekButton, Period::Week},
                                                                    {m_changePeriodMonthButton, Period::Month},
                                                                    {m_changePeriodAllButton, Period::All}};
    for (const auto& [button, period] : buttons) {
        if (button)
            button->setTitleColor(period == m_period ? TovraColor::lightBlue() : TovraColor::lightGrey());
    }
}

DashboardStatisticsTableViewCell* DashboardStatisticsTableViewCell::make(const QString& reuseIdentifier)
{
    auto* cell = new DashboardStatisticsTableViewCell(reuseIdentifier);
    // Only the height is fixed at 386; the width stays whatever the new cell had.
    cell->setFrame(QRectF(0, 0, cell->frame().width(), cellHeight));
    ui::View* content = cell->contentView();

    cell->setCurrentPeriodLabel(makeLabel(content, QStringLiteral("currentPeriodLabel"), QStringLiteral("past week"),
                                          15, ui::Font::Weight::Regular, TovraColor::grey()));
    cell->setTimeInCurrentPeriodLabel(makeLabel(content, QStringLiteral("timeInCurrentPeriodLabel"),
                                                QStringLiteral("0"), 48, ui::Font::Weight::Light,
                                                TovraColor::darkSlate()));
    ui::Label* hoursCaption = makeLabel(content, QStringLiteral("hoursLabel"), QStringLiteral("hours"), 13,
                                        ui::Font::Weight::Light, TovraColor::grey());
    // The "hours" caption is kept in no member, so layoutSubviews never moves it and its frame is
    // set once here.
    hoursCaption->setFrame(QRectF(inset, captionTop, previousColumn - 2 * inset, captionHeight));
    cell->setTimeInPrevPeriodLabel(makeLabel(content, QStringLiteral("timeInPrevPeriodLabel"), QStringLiteral("0"),
                                             32, ui::Font::Weight::Light, TovraColor::grey()));
    cell->setPrevLabel(makeLabel(content, QStringLiteral("prevLabel"), QStringLiteral("period before"), 13,
                                 ui::Font::Weight::Light, TovraColor::grey()));

    ui::Label* percent = makeLabel(content, QStringLiteral("percentDifferenceLabel"), QStringLiteral("0"), 17,
                                   ui::Font::Weight::Regular, TovraColor::darkSlate());
    percent->setTextAlignment(ui::TextAlignment::Right);
    cell->setPercentDifferenceLabel(percent);
    cell->setPercentSignLabel(makeLabel(content, QStringLiteral("percentSignLabel"), QStringLiteral("%"), 17,
                                        ui::Font::Weight::Regular, TovraColor::darkSlate()));
    auto* triangle = new ui::ImageView(content);
    triangle->setObjectName(QStringLiteral("percentDifferenceTriangleImageView"));
    triangle->setContentMode(ui::ContentMode::ScaleAspectFit);
    triangle->setImage(ui::Image::named(QStringLiteral("triangle_up")));
    cell->setPercentDifferenceTriangleImageView(triangle);

    // setLineGraphView also makes the cell the graph's data source.
    cell->setLineGraphView(new LineGraphView(content));
    cell->setChangePeriodWeekButton(makePeriodButton(cell, Period::Week));
    cell->setChangePeriodMonthButton(makePeriodButton(cell, Period::Month));
    cell->setChangePeriodAllButton(makePeriodButton(cell, Period::All));

    // Laid out once so the prototype has its frames; this runs before update has filled any sums.
    cell->layoutSubviews();
    return cell;
}

void DashboardStatisticsTableViewCell::registerPrototype(ui::TableView& tableView, const QString& reuseIdentifier)
{
    // The identifier is captured by value, so every cell built later gets the one given here.
    tableView.registerPrototype(reuseIdentifier, [reuseIdentifier] { return make(reuseIdentifier); });
}
