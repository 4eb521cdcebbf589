/*
 * Checks ArcView, which draws a circular arc as a stroked shape layer: its state before and after
 * setup, the path geometry for several end angles, and how animateArc grows the stroke. Angles are
 * in radians from the positive x axis with y pointing down, so the top of the circle is −π/2 and a
 * full turn ends at 3π/2. The centre and radius come from the view's size, not its position.
 */
#include "CustomViews/ArcView.h"
#include "Helpers/TovraColor.h"
#include "Platform/UI/Animations.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

TEST(ArcViewTest, SetupBuildsTheHiddenArcInsideTheView)
{
    ArcView arc(QRectF(0, 0, 68, 68));
    // Before setup only the line width has a value; both angles are empty, and the circle layer
    // exists but is not yet a sublayer.
    EXPECT_EQ(arc.lineWidth(), 3.0);
    EXPECT_FALSE(arc.startAngle());
    EXPECT_FALSE(arc.endAngle());
    ASSERT_NE(arc.circleLayer(), nullptr);
    EXPECT_TRUE(arc.sublayers().isEmpty());
    EXPECT_EQ(ArcView::arcCenter(QSizeF(68, 68)), QPointF(34, 34));
    // The radius keeps the stroke inside the square: 68 / 2 − 3 / 2 = 34 − 1.5 = 32.5.
    EXPECT_EQ(ArcView::arcRadius(QSizeF(68, 68), 3.0), 32.5);

    // White is set first to show that setup replaces it with clear.
    arc.setBackgroundColor(ui::Color::white());
    arc.setup();
    EXPECT_EQ(arc.startAngle(), -pi / 2);
    EXPECT_EQ(arc.endAngle(), 3 * pi / 2);
    EXPECT_EQ(arc.backgroundColor(), ui::Color::clear());
    EXPECT_EQ(arc.sublayers(), QList<ui::ShapeLayer*>{arc.circleLayer()});
    ui::ShapeLayer* layer = arc.circleLayer();
    EXPECT_EQ(layer->fillColor(), ui::Color::clear());
    EXPECT_EQ(layer->strokeColor(), TovraColor::lightBlue());
    EXPECT_EQ(layer->lineWidth(), 3.0);
    // A stroke end of 0 keeps the arc hidden until it is animated.
    EXPECT_EQ(layer->strokeEnd(), 0.0);
    EXPECT_TRUE(layer->visibleStroke().isEmpty());
    // The whole circle: from the top, 32.5 points round the centre, inside the 68-point square.
    const QRectF bounds = layer->path().bounds();
    EXPECT_NEAR(bounds.left(), 1.5, 0.01);
    EXPECT_NEAR(bounds.top(), 1.5, 0.01);
    EXPECT_NEAR(bounds.width(), 65, 0.01);
    // The path starts at −π/2, where x = 34 and y = 34 − 32.5 = 1.5.
    EXPECT_NEAR(layer->path().painterPath().elementAt(0).x, 34, 1e-9);
    EXPECT_NEAR(layer->path().painterPath().elementAt(0).y, 1.5, 1e-9);
}

TEST(ArcViewTest, CoversTheFractionOfACircleClockwiseFromTheTop)
{
    struct Case {
        double endAngle;
        double fraction;
    };
    const std::vector<Case> cases = {
        {-pi / 2, 0.0},
        {3 * pi / 2, 1.0},
        {(28.0 / 75.0) * 2 * pi - pi / 2, 28.0 / 75.0},
        {0, 0.25},
    };
    const double circumference = 2 * pi * 32.5;
    for (const Case& c : cases) {
        // An offset frame still gives a centre of (34, 34), because the path is in the view's own
        // coordinates.
        ArcView arc(QRectF(287, 20, 68, 68));
        arc.setup(-pi / 2, c.endAngle);
        const ui::BezierPath path = arc.circleLayer()->path();
        // Qt draws arcs as Bézier curves, a little longer than the true circle.
        EXPECT_NEAR(path.length(), c.fraction * circumference, 0.25) << c.fraction;
        // The end point is the centre plus the radius along the end angle; for end angle 0 that is
        // (66.5, 34).
        const QPointF end = path.currentPoint();
        EXPECT_NEAR(end.x(), 34 + 32.5 * std::cos(c.endAngle), 1e-4) << c.fraction;
        EXPECT_NEAR(end.y(), 34 + 32.5 * std::sin(c.endAngle), 1e-4) << c.fraction;
    }
    // 28 of 75 ends a little past four o'clock, below and right of the centre.
    ArcView arc(QRectF(0, 0, 68, 68));
    arc.setup(-pi / 2, (28.0 / 75.0) * 2 * pi - pi / 2);
    // (28 / 75) · 2π − π/2 ≈ 2.3457 − 1.5708 = 0.7749, and its positive sine puts the end below
    // the centre.
    EXPECT_NEAR(*arc.endAngle(), 0.7749, 1e-4);
    EXPECT_GT(arc.circleLayer()->path().currentPoint().y(), 34);
}

TEST(ArcViewTest, AnimationGrowsTheStrokeInOneSecondAndLeavesItWhole)
{
    ArcView arc(QRectF(0, 0, 68, 68));
    arc.setup();
    ui::ShapeLayer* layer = arc.circleLayer();
    {
        // Switched back off however the block ends.
        struct AnimationsOn {
            AnimationsOn() { ui::Animations::setEnabled(true); }
            ~AnimationsOn() { ui::Animations::setEnabled(false); }
        } animationsOn;
        arc.animateArc(1.0);
        // The model value jumps to the target at once, while the presentation value trails it
        // during the animation.
        EXPECT_EQ(layer->strokeEnd(), 1.0);
        EXPECT_EQ(layer->animationKey(), "animateCircle");
        EXPECT_TRUE(layer->isAnimating());
        EXPECT_LT(layer->presentationStrokeEnd(), 0.5);
        // qWaitFor spins the event loop so the animation can advance, and both limits leave room
        // over the one-second run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return layer->presentationStrokeEnd() > 0.1; }, 2000));
        EXPECT_TRUE(layer->isAnimating());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !layer->isAnimating(); }, 3000));
        EXPECT_EQ(layer->presentationStrokeEnd(), 1.0);
    }

    // Without animations the arc shows whole at once.
    arc.animateArc(1.0);
    EXPECT_FALSE(layer->isAnimating());
    EXPECT_EQ(layer->presentationStrokeEnd(), 1.0);
}

}  // namespace
