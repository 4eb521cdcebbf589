/*
 * Checks that a page control copies the appearance defaults when it is created and lays out its
 * dots centred. It also checks that it clamps its current page and turns pages on taps beside the
 * current dot.
 */
#include "Platform/UI/Appearance.h"
#include "Platform/UI/PageControl.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(PageControlTest, StartsFromTheAppearanceDefaults)
{
    ui::Appearance::pageControl().pageIndicatorTintColor = ui::Color::red();
    ui::Appearance::pageControl().currentPageIndicatorTintColor = ui::Color::blue();
    ui::Appearance::pageControl().backgroundColor = ui::Color::white();
    ui::PageControl control;
    // The reset comes after construction: the control keeps the colours it copied, while a control
    // made afterwards does not get red.
    ui::Appearance::reset();
    EXPECT_EQ(control.pageIndicatorTintColor(), ui::Color::red());
    EXPECT_EQ(control.currentPageIndicatorTintColor(), ui::Color::blue());
    EXPECT_EQ(control.backgroundColor(), ui::Color::white());
    EXPECT_NE(ui::PageControl().pageIndicatorTintColor(), ui::Color::red());
}

TEST(PageControlTest, DotsAreCentredAndHideForASinglePageOnRequest)
{
    const QList<QRectF> dots = ui::PageControl::dotRects(3, QSizeF(100, 37));
    ASSERT_EQ(dots.size(), 3);
    // The dots' span is centred on 50, half the 100 width, and their middle sits at 18.5, half the
    // 37 height.
    EXPECT_NEAR((dots.first().left() + dots.last().right()) / 2, 50, 1e-9);
    EXPECT_NEAR(dots[1].center().y(), 18.5, 1e-9);
    EXPECT_TRUE(ui::PageControl::dotRects(0, QSizeF(100, 37)).isEmpty());

    ui::PageControl control;
    control.setNumberOfPages(1);
    EXPECT_TRUE(control.showsDots());
    control.setHidesForSinglePage(true);
    EXPECT_FALSE(control.showsDots());
    control.setNumberOfPages(4);
    EXPECT_TRUE(control.showsDots());
    control.setCurrentPage(9);
    // A page of 9 with 4 pages is clamped to the last index, 3.
    EXPECT_EQ(control.currentPage(), 3);
}

TEST(PageControlTest, TapsBesideTheCurrentDotTurnThePage)
{
    ui::PageControl control(QRectF(0, 0, 200, 37));
    control.setNumberOfPages(4);
    control.setCurrentPage(1);
    control.show();
    QSignalSpy changed(&control, &ui::PageControl::valueChanged);
    // From page 1, a tap near the right edge moves one page forward. Three taps near the left edge
    // go to 1, then to 0, then stay at 0, so only three changes are signalled.
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(190, 18));
    EXPECT_EQ(control.currentPage(), 2);
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(5, 18));
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(5, 18));
    QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(5, 18));  // already the first page
    EXPECT_EQ(control.currentPage(), 0);
    EXPECT_EQ(changed.count(), 3);
}

}  // namespace
