/*
 * Checks LineGraphView, which asks a data source for a y value at each whole view x from 0 to the
 * width and joins the drawable answers into one path. A point maps to origin + (x · scaleX, −y ·
 * scaleY). When maxima are set, drawing derives the scales from the rectangle and stores them; an
 * unset origin is derived once and then kept. RecordingSource and CountingGraph let the tests see
 * which x values were asked for and how many drawing passes ran.
 */
#include "CustomViews/LineGraphView.h"
#include "Helpers/TovraColor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Answers by a function of x and records every x it was asked for.
class RecordingSource : public QObject, public LineGraphViewDataSource {
public:
    // The answer function decides for each x, and the recorded list lets a test check how many
    // questions came and in what order.
    explicit RecordingSource(std::function<std::optional<double>(double)> answer) : m_answer(std::move(answer)) {}
    std::optional<double> yValueForX(double x) override
    {
        asked.append(x);
        return m_answer(x);
    }
    QList<double> asked;

private:
    std::function<std::optional<double>(double)> m_answer;
};

// Counts the drawing passes the platform runs.
class CountingGraph : public LineGraphView {
public:
    using LineGraphView::LineGraphView;
    int passes = 0;

protected:
    void draw(QPainter& painter) override
    {
        ++passes;
        LineGraphView::draw(painter);
    }
};

void drawOnce(LineGraphView& graph)
{
    // Renders into an offscreen image the size of the frame, so drawing runs without showing a
    // window.
    QImage canvas(graph.frame().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    graph.drawRect(painter, graph.bounds());
}

// The points a path passes through, in order, without the repeated move after each line.
QList<QPointF> pointsOf(const ui::BezierPath& path)
{
    QList<QPointF> points;
    const QPainterPath& painterPath = path.painterPath();
    for (int i = 0; i < painterPath.elementCount(); ++i) {
        const QPointF point = painterPath.elementAt(i);
        // Only neighbouring duplicates are dropped, so a point the line comes back to later still
        // appears.
        if (points.isEmpty() || points.last() != point)
            points.append(point);
    }
    return points;
}

TEST(LineGraphViewTest, StartsWithTheDefaults)
{
    LineGraphView graph(QRectF(0, 0, 300, 100));
    EXPECT_FALSE(graph.origin());
    EXPECT_EQ(graph.color(), TovraColor::lightBlue());
    EXPECT_EQ(graph.lineWidth(), 1.5);
    EXPECT_EQ(graph.minYValue(), 0);
    EXPECT_FALSE(graph.maxYValue());
    EXPECT_EQ(graph.minXValue(), 0);
    EXPECT_FALSE(graph.maxXValue());
    // Without maxima, the stored scales of 50 are used unchanged.
    EXPECT_EQ(graph.scaleX(), 50.0);
    EXPECT_EQ(graph.scaleY(), 50.0);
    EXPECT_EQ(graph.dataSource(), nullptr);
}

TEST(LineGraphViewTest, DerivesTheMappingFromTheRectangle)
{
    const QRectF rect(0, 0, 300, 100);
    // The origin is the bottom-left corner raised by the line width: 100 − 1.5 = 98.5.
    EXPECT_EQ(LineGraphView::derivedOrigin(rect, 1.5), QPointF(0, 98.5));
    // The usable height is 100 − 2 · 1.5 = 97 for a data range of 65 − 0, giving a scaleY of 97 /
    // 65; scaleX is 300 / (6 − 0) = 50.
    EXPECT_DOUBLE_EQ(LineGraphView::derivedScaleY(rect, 1.5, 0, 65), 97.0 / 65.0);
    EXPECT_DOUBLE_EQ(LineGraphView::derivedScaleX(rect, 0, 6), 50.0);
    // An offset rectangle: its bottom-left corner, raised by one line width.
    EXPECT_EQ(LineGraphView::derivedOrigin(QRectF(10, 20, 100, 50), 2), QPointF(10, 68));

    LineGraphView graph(QRectF(0, 0, 300, 100));
    auto source = std::make_unique<RecordingSource>([](double x) -> std::optional<double> {
        if (x == 0)
            return 0.0;
        if (x == 6)
            return 65.0;
        return std::nullopt;
    });
    graph.setDataSource(source.get());
    graph.setMaxYValue(65);
    graph.setMaxXValue(6);
    drawOnce(graph);

    EXPECT_EQ(graph.origin(), QPointF(0, 98.5));
    EXPECT_DOUBLE_EQ(graph.scaleY(), 97.0 / 65.0);
    EXPECT_DOUBLE_EQ(graph.scaleX(), 50.0);
    // One question per point from 0 to 300, in increasing order, view x 300 being data x 6.
    ASSERT_EQ(source->asked.size(), 301);
    EXPECT_EQ(source->asked.first(), 0);
    // Data x is view x / scaleX, so column 50 asks for 50 / 50 = 1.
    EXPECT_EQ(source->asked[50], 1);
    EXPECT_EQ(source->asked.last(), 6);
    EXPECT_TRUE(std::is_sorted(source->asked.begin(), source->asked.end()));

    const QList<QPointF> points = pointsOf(graph.graphPath());
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0], QPointF(0, 98.5));
    EXPECT_NEAR(points[1].x(), 300, 1e-9);
    // Data y 65 maps to 98.5 − 65 · 97 / 65 = 1.5, one line width below the top.
    EXPECT_NEAR(points[1].y(), 1.5, 1e-9);
}

TEST(LineGraphViewTest, DrawsZeroAndNormalValuesAndBridgesTheRest)
{
    // Data x equals view x with a scale of 1; every value is drawn at y = 50 - value.
    struct Case {
        double value;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {0.0, true},
        {-0.0, true},
        {12.5, true},
        {-3, true},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
        {-std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::denorm_min(), false},
    };
    // Zero of either sign and normal values are drawn; NaN, both infinities and the smallest
    // subnormal are not.
    for (const Case& c : cases)
        EXPECT_EQ(LineGraphView::isDrawable(c.value), c.drawn) << c.value;

    LineGraphView graph(QRectF(0, 0, 4, 60));
    graph.setOrigin(QPointF(0, 50));
    graph.setScaleX(1);
    graph.setScaleY(1);
    auto source = std::make_unique<RecordingSource>([](double x) -> std::optional<double> {
        switch (int(x)) {
        case 0:
            return 10.0;
        case 1:
            return std::numeric_limits<double>::quiet_NaN();
        case 2:
            return std::nullopt;
        case 3:
            return 0.0;
        default:
            return 20.0;
        }
    });
    graph.setDataSource(source.get());
    const ui::BezierPath path = graph.graphPath();
    // A 4-point width with a scaleX of 1 asks for x = 0 to 4, which is five questions.
    EXPECT_EQ(source->asked.size(), 5);
    // Columns 1 and 2 have no point; the line runs straight from column 0 to column 3.
    EXPECT_EQ(pointsOf(path), (QList<QPointF>{{0, 40}, {3, 50}, {4, 30}}));
    // The path takes the graph's line width, 1.5 by default.
    EXPECT_EQ(path.lineWidth(), 1.5);
}

TEST(LineGraphViewTest, KeepsItsFirstOriginAndTheStoredScaleWithoutAMaximum)
{
    LineGraphView graph(QRectF(0, 0, 200, 80));
    auto source = std::make_unique<RecordingSource>([](double) { return 1.0; });
    graph.setDataSource(source.get());
    drawOnce(graph);
    // With no maxima the origin is derived as 80 − 1.5 = 78.5, the scales stay at 50, and the last
    // question is 200 / 50 = 4.
    EXPECT_EQ(graph.origin(), QPointF(0, 78.5));
    EXPECT_EQ(graph.scaleX(), 50.0);
    EXPECT_EQ(graph.scaleY(), 50.0);
    EXPECT_EQ(source->asked.last(), 4.0);

    graph.setFrame(QRectF(0, 0, 100, 40));
    drawOnce(graph);
    // The first derived origin is stored, so a smaller frame does not move it.
    EXPECT_EQ(graph.origin(), QPointF(0, 78.5));
    graph.setOrigin(std::nullopt);
    drawOnce(graph);
    // Clearing the origin makes the next drawing derive it again from the new frame: 40 − 1.5 =
    // 38.5.
    EXPECT_EQ(graph.origin(), QPointF(0, 38.5));
}

TEST(LineGraphViewTest, AGoneSourceLeavesAnEmptyGraph)
{
    LineGraphView graph(QRectF(0, 0, 50, 50));
    auto source = std::make_unique<RecordingSource>([](double) { return 1.0; });
    graph.setDataSource(source.get());
    EXPECT_EQ(graph.dataSource(), source.get());
    source.reset();
    // Once the source object is deleted, the graph reports no source, and drawing then gives an
    // empty path.
    EXPECT_EQ(graph.dataSource(), nullptr);
    drawOnce(graph);
    EXPECT_TRUE(graph.graphPath().isEmpty());
}

TEST(LineGraphViewTest, AssignmentsRedrawOnceAndDrawingAsksForNoMore)
{
    CountingGraph graph(QRectF(0, 0, 120, 60));
    auto source = std::make_unique<RecordingSource>([](double x) { return x; });
    graph.setDataSource(source.get());
    graph.show();
    // Showing the graph schedules its first pass, and the wait spins the event loop until that
    // pass runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph.passes > 0; }, 5000));
    // Let every pending event run; a drawing that stored the derived mapping must not have asked again.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const int settled = graph.passes;

    graph.setMaxYValue(10);
    // Setting a maximum must schedule exactly one more pass, not a further one for each value
    // stored during drawing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph.passes == settled + 1; }, 5000));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.passes, settled + 1);

    // The data source is not drawn state.
    graph.setDataSource(nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.passes, settled + 1);
}

}  // namespace
