/*
 * Checks a scroll view whose subviews keep frames in content coordinates while their on-screen
 * geometry shifts by the content offset. It also checks how a requested offset is clamped to the
 * content and, with paging on, snapped to a page, both when asked directly and at the end of a
 * mouse drag. Each test builds its own view with a fixed size and content size.
 */
#include "Platform/UI/ScrollView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ScrollViewTest, ContentOffsetMovesTheSubviews)
{
    ui::ScrollView scroll(QRectF(0, 0, 320, 100));
    scroll.setContentSize(QSizeF(500, 100));
    auto* item = new ui::View(QRectF(242, 14, 90, 72));
    scroll.addSubview(item);
    EXPECT_EQ(scroll.subviews(), QList<ui::View*>{item});
    scroll.setContentOffset(QPointF(100, 0));
    EXPECT_EQ(item->frame(), QRectF(242, 14, 90, 72));  // the frame is in content coordinates
    // On-screen position is the frame minus the offset: 242 - 100 = 142 across, while y stays at
    // 14.
    EXPECT_EQ(item->geometry().topLeft(), QPoint(142, 14));
    EXPECT_EQ(item->convertPointToView(QPointF(0, 0), &scroll), QPointF(142, 14));
    // The largest offset is the content size minus the view size: 500 - 320 = 180 across, and 100
    // - 100 = 0 down.
    EXPECT_EQ(scroll.maximumContentOffset(), QPointF(180, 0));
}

TEST(ScrollViewTest, SettlesWithinTheContentAndOnPages)
{
    ui::ScrollView scroll(QRectF(0, 0, 100, 50));
    scroll.setContentSize(QSizeF(400, 50));
    const struct {
        bool paging;
        QPointF offset;
        QPointF settled;
    } cases[] = {
        {false, {-20, 5}, {0, 0}}, {false, {70, 0}, {70, 0}},   {false, {900, 0}, {300, 0}},
        {true, {70, 0}, {100, 0}}, {true, {140, 0}, {100, 0}}, {true, {390, 0}, {300, 0}},
    };
    // Every case reuses one view whose content reaches 400 - 100 = 300 across and 0 down. Without
    // paging an offset is clamped to that range, so -20 becomes 0, the y of 5 becomes 0, and 900
    // becomes 300. With paging it lands on a multiple of the 100-wide page: 70 rounds up to 100,
    // 140 rounds down to 100, and 390 ends at 300, the last page start the content allows.
    for (const auto& c : cases) {
        scroll.setPagingEnabled(c.paging);
        EXPECT_EQ(scroll.settledOffset(c.offset), c.settled) << c.paging << " " << c.offset.x();
    }
}

TEST(ScrollViewTest, DraggingScrollsAndPagingSettles)
{
    ui::ScrollView scroll(QRectF(0, 0, 100, 50));
    scroll.setContentSize(QSizeF(300, 50));
    scroll.setPagingEnabled(true);
    scroll.show();
    QTest::mousePress(&scroll, Qt::LeftButton, {}, QPoint(90, 20));
    QTest::mouseMove(&scroll, QPoint(60, 20));
    QTest::mouseMove(&scroll, QPoint(20, 20));
    // While the button is held the drag moves the content by 90 - 20 = 70 with no snapping.
    // Release settles it, with paging, on the nearest page, 100.
    EXPECT_EQ(scroll.contentOffset(), QPointF(70, 0));
    QTest::mouseRelease(&scroll, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(scroll.contentOffset(), QPointF(100, 0));
}

}  // namespace
