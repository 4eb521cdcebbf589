/*
 * Checks ui::View through its public behaviour: frame and bounds geometry, the ordered subview
 * list, hidden state, deferred layout, hit testing, rounded-corner painting and point conversion
 * between nested views. Each test builds a small tree with the root on the stack and subviews made
 * with new and handed to addSubview; only a subview that is removed is given to a unique_ptr of
 * its own.
 */
#include "Platform/UI/View.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts calls to layoutSubviews so the layout test can tell how many layout passes ran; it
// inherits every View constructor.
class CountingView : public ui::View {
public:
    using ui::View::View;
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};

TEST(ViewTest, FrameIsKeptExactlyAndCoversRoundedPixels)
{
    ui::View view;
    view.setFrame(QRectF(10.4, 20.6, 100.3, 50.5));
    EXPECT_EQ(view.frame(), QRectF(10.4, 20.6, 100.3, 50.5));
    EXPECT_EQ(view.bounds(), QRectF(0, 0, 100.3, 50.5));
    // Each edge is rounded to the nearest pixel: left 10.4 gives 10 and right 110.7 gives 111, so
    // width 101; top 20.6 gives 21 and bottom 71.1 gives 71, so height 50.
    EXPECT_EQ(view.geometry(), QRect(10, 21, 101, 50));
}

TEST(ViewTest, SubviewsInOrderAndRemoval)
{
    ui::View root(QRectF(0, 0, 320, 480));
    auto* a = new ui::View(QRectF(0, 0, 10, 10));
    auto* b = new ui::View(QRectF(0, 0, 10, 10));
    root.addSubview(a);
    root.addSubview(b);
    EXPECT_EQ(root.subviews(), (QList<ui::View*>{a, b}));
    EXPECT_EQ(a->superview(), &root);
    root.addSubview(a);  // adding again brings it to the front
    EXPECT_EQ(root.subviews(), (QList<ui::View*>{b, a}));
    // b is handed to a unique_ptr before removal, so it is still deleted at the end of the test
    // once root no longer lists it.
    std::unique_ptr<ui::View> removed(b);
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(root.subviews(), (QList<ui::View*>{a}));
}

TEST(ViewTest, HiddenSubviewStaysHiddenWhenItsWindowShows)
{
    ui::View root(QRectF(0, 0, 100, 100));
    auto* child = new ui::View(QRectF(0, 0, 10, 10));
    root.addSubview(child);
    child->setHidden(true);
    root.show();
    EXPECT_TRUE(child->isHidden());
    EXPECT_FALSE(child->isVisible());
    child->setHidden(false);
    EXPECT_TRUE(child->isVisible());
}

TEST(ViewTest, LayoutRunsOnceAfterSizeChangesAndOnDemand)
{
    CountingView view;
    // Flushes any layout that construction asked for, so initial counts only the passes caused
    // afterward.
    view.layoutIfNeeded();
    const int initial = view.layouts;
    view.setFrame(QRectF(0, 0, 50, 50));
    view.setFrame(QRectF(0, 0, 60, 60));
    // Two size changes before the flush coalesce into a single layoutSubviews call.
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, initial + 1);
    view.setFrame(QRectF(5, 5, 60, 60));  // a move alone needs no layout
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, initial + 1);
    view.setNeedsLayout();
    // setNeedsLayout only schedules a pass, so the count rises once qWaitFor lets the event loop
    // run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.layouts == initial + 2; }, 1000));
}

TEST(ViewTest, UserInteractionOffLetsTouchesThrough)
{
    ui::View root(QRectF(0, 0, 100, 100));
    auto* cover = new ui::View(QRectF(0, 0, 100, 100));
    root.addSubview(cover);
    root.show();
    // While the cover takes touches it is found at the point; once it stops, no child is found
    // there at all.
    EXPECT_EQ(root.childAt(50, 50), cover);
    cover->setUserInteractionEnabled(false);
    EXPECT_EQ(root.childAt(50, 50), nullptr);
}

TEST(ViewTest, RoundedBackgroundLeavesCornersClear)
{
    ui::View view(QRectF(0, 0, 40, 40));
    view.setBackgroundColor(ui::Color::black());
    view.setCornerRadius(20);
    const QImage image = view.grab().toImage();
    // A 40 by 40 view with radius 20 is a full circle: the centre pixel is opaque, while (1, 1)
    // lies outside the arc and stays fully transparent.
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 255);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
}

TEST(ViewTest, ConvertsPointsBetweenViews)
{
    ui::View root(QRectF(0, 0, 320, 480));
    auto* a = new ui::View(QRectF(10, 20, 100, 100));
    auto* b = new ui::View(QRectF(5, 5, 50, 50));
    root.addSubview(a);
    a->addSubview(b);
    // b's origin in root is its own offset plus a's, (5, 5) + (10, 20), so (1, 1) maps to (16,
    // 26), and the reverse call undoes it.
    EXPECT_EQ(b->convertPointToView(QPointF(1, 1), &root), QPointF(16, 26));
    EXPECT_EQ(root.convertPointToView(QPointF(16, 26), b), QPointF(1, 1));
}

}  // namespace
