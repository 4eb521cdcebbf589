/*
 * Tests arc paths that run clockwise on a y-down screen, the trimming of a path to a leading
 * fraction of its length, and a shape layer whose stroke end can be animated. The layer tests
 * share a fixture that draws a full circle inside a 68 by 68 host view with nothing of the stroke
 * visible yet. Each test sets the global animation switch, and the fixture puts it back
 * afterwards. A stepped animation driver lets the animated test move time forward by fixed
 * amounts.
 */
#include "Platform/UI/Animations.h"
#include "Platform/UI/ShapeLayer.h"
#include "Platform/UI/View.h"
#include "Support/SteppedAnimationDriver.h"

#include <QImage>
#include <QTest>

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

constexpr double pi = std::numbers::pi;

TEST(BezierPathTest, ArcsRunClockwiseOnTheScreen)
{
    const QPointF centre(34, 34);
    const double radius = 32.5;
    // About 204.2 for a radius of 32.5. Each case's expected length is a fraction of this.
    const double circumference = 2 * pi * radius;
    const struct {
        double start;
        double end;
        double fraction;
        QPointF endPoint;
    } cases[] = {
        {-pi / 2, 3 * pi / 2, 1.0, {34, 1.5}},         // full circle from the top
        {-pi / 2, -pi / 2, 0.0, {34, 1.5}},            // nothing
        {-pi / 2, 0, 0.25, {66.5, 34}},                // top to the right: a quarter, clockwise
        {-pi / 2, 28.0 / 75 * 2 * pi - pi / 2, 28.0 / 75, {}},
        {0, -pi / 2, 0.75, {34, 1.5}},                 // an end before the start goes on round
    };
    for (const auto& c : cases) {
        const ui::BezierPath arc = ui::BezierPath::arc(centre, radius, c.start, c.end, true);
        // The 0.5 tolerance allows for the length being measured along a curve rather than worked
        // out exactly.
        EXPECT_NEAR(arc.length(), c.fraction * circumference, 0.5) << c.start << " " << c.end;
        if (!c.endPoint.isNull()) {
            EXPECT_NEAR(arc.currentPoint().x(), c.endPoint.x(), 0.01);
            EXPECT_NEAR(arc.currentPoint().y(), c.endPoint.y(), 0.01);
        }
    }
    // The quarter arc passes below-right of the centre's diagonal, not over the top-left.
    const ui::BezierPath quarter = ui::BezierPath::arc(centre, radius, -pi / 2, 0, true);
    // Going clockwise from the top to the right, the path's midpoint lies to the right of x = 34.
    // A counter-clockwise arc would pass through the left half instead.
    EXPECT_GT(quarter.painterPath().pointAtPercent(0.5).x(), centre.x());
}

TEST(BezierPathTest, TrimmedKeepsTheLeadingPart)
{
    // A full circle of radius 40 around (50, 50) that starts and ends at the top, (50, 10).
    const ui::BezierPath circle = ui::BezierPath::arc(QPointF(50, 50), 40, -pi / 2, 3 * pi / 2, true);
    for (double end : {0.0, 0.25, 0.5, 0.9, 1.0})
        EXPECT_NEAR(circle.trimmed(end).length(), end * circle.length(), 0.5) << end;
    // Halfway along a clockwise circle that starts at the top is the bottom point, (50, 50 + 40) =
    // (50, 90).
    const QPointF half = circle.trimmed(0.5).currentPoint();
    EXPECT_NEAR(half.x(), 50, 0.5);
    EXPECT_NEAR(half.y(), 90, 0.5);

    ui::BezierPath line;
    line.lineTo(QPointF(10, 10));  // without a current point a line only moves
    line.lineTo(QPointF(20, 10));
    // Only the second lineTo draws, from (10, 10) to (20, 10), so the length is exactly 10.
    EXPECT_NEAR(line.length(), 10, 1e-9);
}

// Each test starts from a blue, unfilled circle of width 3 with a stroke end of 0, so no stroke
// shows. The layer is added to the host view before the test body runs.
class ShapeLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The switch is global, so it is recorded here and restored in TearDown. Otherwise one
        // test's setting would carry into the next.
        animationsWereEnabled = ui::Animations::enabled();
        layer = new ui::ShapeLayer();
        layer->setPath(ui::BezierPath::arc(QPointF(34, 34), 32.5, -pi / 2, 3 * pi / 2, true));
        layer->setFillColor(ui::Color::clear());
        layer->setStrokeColor(ui::Color::blue());
        layer->setLineWidth(3);
        layer->setStrokeEnd(0);
        host.addSublayer(layer);
    }
    void TearDown() override { ui::Animations::setEnabled(animationsWereEnabled); }

    bool animationsWereEnabled = true;
    ui::View host{QRectF(0, 0, 68, 68)};
    ui::ShapeLayer* layer = nullptr;
};

TEST_F(ShapeLayerTest, WithAnimationsOffTheStrokeShowsItsEndAtOnce)
{
    ui::Animations::setEnabled(false);
    EXPECT_EQ(host.sublayers(), QList<ui::ShapeLayer*>{layer});
    EXPECT_EQ(layer->visibleStroke().length(), 0);
    // The animation is added with the key, the from and to values, and a duration. With animations
    // off, adding it leaves nothing running, and the model value set next shows at once.
    layer->addStrokeEndAnimation("animateCircle", 0, 1, 1.0);
    layer->setStrokeEnd(1);
    EXPECT_FALSE(layer->isAnimating());
    EXPECT_EQ(layer->presentationStrokeEnd(), 1);
    const QImage image = host.grab().toImage();
    // The circle's top lies at y = 34 - 32.5 = 1.5, and the width-3 stroke covers y 0 to 3, so
    // pixel (34, 2) is on it. Pixel (34, 66) is on it at the bottom.
    EXPECT_GT(image.pixelColor(34, 2).blue(), 200);   // top of the circle
    EXPECT_GT(image.pixelColor(34, 66).blue(), 200);  // bottom
}

TEST_F(ShapeLayerTest, StrokeEndAnimatesLinearlyAndStaysWhole)
{
    ui::Animations::setEnabled(true);
    SteppedAnimationDriver clock;
    layer->addStrokeEndAnimation("animateCircle", 0, 1, 0.4);
    layer->setStrokeEnd(1);
    ASSERT_TRUE(layer->isAnimating());
    // Just after the animation starts, the value shown is still close to the from value, 0.
    EXPECT_LT(layer->presentationStrokeEnd(), 0.2);
    clock.advanceBy(200);
    const double midway = layer->presentationStrokeEnd();
    // Halfway through the 0.4 duration, a linear stroke would stand near 0.5. The bounds 0.2 to
    // 0.9 bracket that value.
    EXPECT_GT(midway, 0.2);
    EXPECT_LT(midway, 0.9);
    // A new animation under the same key replaces the running one.
    layer->addStrokeEndAnimation("animateCircle", 0, 1, 0.2);
    // The replacement starts again from its own from value of 0, so the value shown drops back
    // below 0.3.
    EXPECT_LT(layer->presentationStrokeEnd(), 0.3);
    clock.advanceBy(200);
    // The clock step covers the new 0.2 duration. The wait of up to 2000 ms lets the end of the
    // animation be delivered before the final value is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !layer->isAnimating(); }, 2000));
    EXPECT_EQ(layer->presentationStrokeEnd(), 1);
}

}  // namespace
