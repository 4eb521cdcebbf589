/*
 * Drives the dashboard statistics cell through its three periods and tests its static helpers.
 * Each test gets a fresh cell, 375 by 386, laid out under a 375 by 667 test screen. Switching
 * period through a button updates the labels and replaces the arc that compares this period with
 * the previous one. It also resets the line graph's scales and prints the minute series to the
 * console once, and the tests read that line through ConsoleCapture. The static helpers round
 * hours and percentages, map period titles to periods and place the arc for a given width.
 */
#include "Cells/DashboardStatisticsTableViewCell.h"
#include "Helpers/TovraColor.h"
#include "Support/ConsoleCapture.h"
#include "Support/TestScreen.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

using Cell = DashboardStatisticsTableViewCell;
using Period = Cell::Period;
constexpr double pi = std::numbers::pi;

class DashboardStatisticsTableViewCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cell.reset(Cell::make());
        cell->setFrame(QRectF(0, 0, 375, 386));
        cell->layoutIfNeeded();
    }

    // A null view counts as not shown, so a missing arc or label reads the same as a hidden one.
    bool shown(ui::View* view) const { return view && !view->isHidden(); }

    ui::Button* button(Period period) const
    {
        switch (period) {
        case Period::Week:
            return cell->changePeriodWeekButton();
        case Period::Month:
            return cell->changePeriodMonthButton();
        case Period::All:
            return cell->changePeriodAllButton();
        }
        // Reached only for a value outside the three enumerators.
        return nullptr;
    }

    // Declared before `cell`, so it is destroyed after the cell.
    TestScreen screen{QSizeF(375, 667)};
    std::unique_ptr<Cell> cell;
};

TEST_F(DashboardStatisticsTableViewCellTest, ShowsEachPeriodOfTheMinuteSeries)
{
    struct Case {
        Period period;
        QString name;
        QString hours;
        QString previousHours;  // empty: no previous period
        QString percent;
        QString triangle;
        std::optional<double> arcEnd;  // none: no arc
        double maxY;
        double maxX;
        QString firstMinutes;
    };
    // Week: 5 hours against 4 is 25 percent up. Month: 28 hours against 75 is down, and 47 over 28
    // gives 167.9, which rounds to 168. All time has no previous period, so there is no comparison
    // and no arc. The week's arc ends at 3π/2, a full turn from its −π/2 start, while the month's
    // arc runs 28/75 of a turn.
    const std::vector<Case> cases = {
        {Period::Week, "past week", "5", "4", "25", "triangle_up", 3 * pi / 2, 65, 6, "[29, 65, 0, "},
        {Period::Month, "past month", "28", "75", "168", "triangle_down", (28.0 / 75.0) * 2 * pi - pi / 2, 135, 29,
         "[135, 88, "},
        {Period::All, "all time", "167", "", "", "", std::nullopt, 235, 78, "[195, 205, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Captures output for this case only, so each period switch must print exactly one line.
        ConsoleCapture console;
        cell->changePeriod(button(c.period));
        EXPECT_EQ(cell->period(), c.period);
        EXPECT_EQ(cell->currentPeriodLabel()->text(), c.name);
        EXPECT_EQ(cell->timeInCurrentPeriodLabel()->text(), c.hours);
        const bool hasPrevious = !c.previousHours.isEmpty();
        EXPECT_EQ(shown(cell->timeInPrevPeriodLabel()), hasPrevious);
        EXPECT_EQ(shown(cell->prevLabel()), hasPrevious);
        EXPECT_EQ(shown(cell->percentDifferenceLabel()), hasPrevious);
        EXPECT_EQ(shown(cell->percentSignLabel()), hasPrevious);
        EXPECT_EQ(shown(cell->percentDifferenceTriangleImageView()), hasPrevious);
        if (hasPrevious) {
            EXPECT_EQ(cell->timeInPrevPeriodLabel()->text(), c.previousHours);
            EXPECT_EQ(cell->percentDifferenceLabel()->text(), c.percent);
            EXPECT_EQ(cell->percentDifferenceTriangleImageView()->image().name(), c.triangle);
        }

        ArcView* arc = cell->previousTimeArcView();
        if (c.arcEnd) {
            ASSERT_NE(arc, nullptr);
            EXPECT_EQ(arc->superview(), cell.get());
            EXPECT_EQ(arc->frame(), QRectF(287, 20, 68, 68));
            EXPECT_EQ(arc->startAngle(), -pi / 2);
            // The tolerance absorbs floating-point error in the month's ratio.
            EXPECT_NEAR(*arc->endAngle(), *c.arcEnd, 1e-12);
            EXPECT_EQ(arc->circleLayer()->strokeEnd(), 1.0);
        } else {
            // With no previous period, the arc is either absent or detached from the cell.
            EXPECT_TRUE(!arc || !arc->superview());
        }

        EXPECT_EQ(cell->lineGraphView()->maxYValue(), c.maxY);
        EXPECT_EQ(cell->lineGraphView()->maxXValue(), c.maxX);
        EXPECT_EQ(cell->lineGraphView()->dataSource(), cell.get());
        ASSERT_EQ(console.lines().size(), 1);
        EXPECT_TRUE(console.lines().first().startsWith(c.firstMinutes)) << console.lines().first().toStdString();
        // The series holds maxX + 1 values, so its printed list has maxX commas: 7 values for the
        // week's 6.
        EXPECT_EQ(console.lines().first().count(','), int(c.maxX));

        for (Period other : {Period::Week, Period::Month, Period::All})
            EXPECT_EQ(button(other)->titleColor(ui::Button::State::Normal),
                      other == c.period ? TovraColor::lightBlue() : TovraColor::lightGrey());
    }
}

TEST_F(DashboardStatisticsTableViewCellTest, ButtonsReplaceTheArcAndOtherTitlesChangeNothing)
{
    for (Period period : {Period::Week, Period::Month, Period::All})
        EXPECT_EQ(button(period)->title(ui::Button::State::Normal), Cell::rawValue(period));

    // Going through sendActions rather than changePeriod checks that the buttons are wired to the
    // cell.
    button(Period::All)->sendActions();
    EXPECT_EQ(cell->period(), Period::All);
    // Back to the week: the hidden labels show again with a fresh arc in the top-right corner.
    button(Period::Week)->sendActions();
    EXPECT_TRUE(shown(cell->prevLabel()));
    EXPECT_TRUE(shown(cell->percentSignLabel()));
    QPointer<ArcView> first = cell->previousTimeArcView();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), cell.get());

    // The selected period again recomputes and draws a new arc.
    button(Period::Week)->sendActions();
    // QPointer clears when its object is deleted, so a null `first` shows the old arc was
    // destroyed, not just removed.
    EXPECT_FALSE(first);
    ASSERT_NE(cell->previousTimeArcView(), nullptr);
    EXPECT_EQ(cell->previousTimeArcView()->superview(), cell.get());

    QPointer<ArcView> second = cell->previousTimeArcView();
    // A button the cell does not own. An unknown title, an empty title and a null sender each
    // leave the period and the arc untouched.
    ui::Button stray;
    stray.setTitle("yr");
    cell->changePeriod(&stray);
    stray.setTitle(QString());
    cell->changePeriod(&stray);
    cell->changePeriod(nullptr);
    EXPECT_EQ(cell->period(), Period::Week);
    EXPECT_EQ(cell->previousTimeArcView(), second.data());

    EXPECT_EQ(Cell::periodFromRawValue("mo"), Period::Month);
    // An unrecognised string gives no period.
    EXPECT_FALSE(Cell::periodFromRawValue("Wk"));
}

TEST_F(DashboardStatisticsTableViewCellTest, ANewWidthMovesTheArc)
{
    // update draws the arc for the current period before its pointer is taken.
    cell->update();
    QPointer<ArcView> arc = cell->previousTimeArcView();
    ASSERT_TRUE(arc);
    // The same width keeps the arc.
    cell->layoutSubviews();
    EXPECT_EQ(cell->previousTimeArcView(), arc.data());

    // At 320 wide the arc moves to x 232, which is 88 points in from the right edge, as 287 is at
    // 375 wide. The old arc is deleted and a new one is made.
    cell->setFrame(QRectF(0, 0, 320, 386));
    cell->layoutIfNeeded();
    EXPECT_FALSE(arc);
    ASSERT_NE(cell->previousTimeArcView(), nullptr);
    EXPECT_EQ(cell->previousTimeArcView()->frame(), QRectF(232, 20, 68, 68));
    EXPECT_EQ(Cell::arcFrame(320), QRectF(232, 20, 68, 68));
}

TEST_F(DashboardStatisticsTableViewCellTest, RoundsHoursUpAndPercentagesHalfAwayFromZero)
{
    // Hours round up from minutes: 61 gives 2, 284 (4.73 hours) gives 5, and 9982 gives 167.
    const std::vector<std::pair<qint64, double>> hours = {{0, 0}, {1, 1}, {60, 1}, {61, 2}, {284, 5}, {9982, 167}};
    for (const auto& [minutes, expected] : hours)
        EXPECT_EQ(Cell::hours(minutes), expected) << minutes;

    struct Case {
        double current;
        double previous;
        std::optional<qint64> percent;
    };
    // The expected values fit the difference over the smaller of the two values. 1 over 4 is 25.
    // 47 over 28 is 167.9, which rounds to 168. 1 over 8 is 12.5 in either order, which rounds to
    // 13. Equal values give 0, but zero against a non-zero value gives no percentage.
    const std::vector<Case> cases = {
        {5, 4, 25},
        {28, 75, 168},
        {9, 8, 13},  // 12.5
        {8, 9, 13},
        {7, 7, 0},
        {0, 0, 0},
        {0, 5, std::nullopt},
        {5, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cell::percentDifference(c.current, c.previous), c.percent) << c.current << " after " << c.previous;
}

TEST_F(DashboardStatisticsTableViewCellTest, AnswersTheFirstColumnOfEachDay)
{
    EXPECT_FALSE(cell->yValueForX(0));  // no slice yet
    cell->update();
    // The week slice holds one value per day, seven in all.
    const QList<qint64> week = *cell->currentSlice();
    ASSERT_EQ(week.size(), 7);

    // Eight pixel columns per day over two passes; as in the graph, the last column falls on the last day.
    for (int pass = 0; pass < 2; ++pass) {
        // Columns 0 to 48 map x from 0 to 6 in eighths. Only whole x values, every eighth column,
        // answer, each with that day's minutes.
        for (int column = 0; column <= 8 * 6; ++column) {
            const std::optional<double> value = cell->yValueForX(column / 8.0);
            if (column % 8 == 0) {
                ASSERT_TRUE(value) << pass << ":" << column;
                EXPECT_EQ(*value, double(week[column / 8]));
            } else {
                EXPECT_FALSE(value) << pass << ":" << column;
            }
        }
        // prevX is back at -1 after each pass, so the second pass answers as the first did.
        EXPECT_EQ(cell->prevX(), -1);
    }

    // Non-finite, huge and negative x values all answer nothing, as does 7.0, one past the last
    // day.
    for (double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300, 1e300,
                     7.0, -0.5})
        EXPECT_FALSE(cell->yValueForX(x)) << x;
}

}  // namespace
