/*
 * Checks LabelAboveViewView, which stacks an optional top label over an optional bottom view and
 * moves both to its left edge. It puts horizontalSeparation points between them and sets its own
 * height to fit, keeping its origin and width. Setting either part lays the stack out again and
 * takes out any view that part replaces.
 */
#include "CustomViews/LabelAboveViewView.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace {

// Both helpers start away from the origin, so the tests can see the layout move them.
ui::Label* label(double height)
{
    return new ui::Label(QRectF(7, 9, 100, height));
}

ui::View* view(double height)
{
    return new ui::View(QRectF(3, 4, 60, height));
}

TEST(LabelAboveViewViewTest, StacksTheLabelAboveTheViewWithTheGap)
{
    LabelAboveViewView stack(QRectF(10, 20, 200, 0));
    EXPECT_EQ(stack.horizontalSeparation(), 5.0);

    ui::Label* top = label(30);
    stack.setTopLabel(top);
    EXPECT_EQ(top->frame(), QRectF(0, 0, 100, 30));  // moved to the origin, size kept
    EXPECT_EQ(stack.frame(), QRectF(10, 20, 200, 30));

    ui::View* bottom = view(20);
    stack.setBottomView(bottom);
    // The 30-point label plus the 5-point gap puts the view at y 35, and the stack is 30 + 5 + 20
    // = 55 high.
    EXPECT_EQ(bottom->frame(), QRectF(0, 35, 60, 20));
    EXPECT_EQ(stack.frame(), QRectF(10, 20, 200, 55));
    EXPECT_EQ(stack.subviews(), (QList<ui::View*>{top, bottom}));
    EXPECT_EQ(stack.prevTopLabel(), top);
    EXPECT_EQ(stack.prevBottomView(), bottom);
}

TEST(LabelAboveViewViewTest, ReplacingAViewTakesTheOldOneOut)
{
    LabelAboveViewView stack(QRectF(0, 0, 200, 0));
    QPointer<ui::Label> first = label(30);
    stack.setTopLabel(first);
    stack.setBottomView(view(20));
    ui::Label* second = label(40);
    stack.setTopLabel(second);
    // The replaced label may be deleted or only detached; either passes.
    EXPECT_TRUE(first.isNull() || first->superview() == nullptr);
    EXPECT_EQ(stack.subviews().size(), 2);
    // The 40-point label moves the view to 40 + 5 = 45 and the stack to 65.
    EXPECT_EQ(stack.bottomView()->frame().y(), 45);
    EXPECT_EQ(stack.frame().height(), 65);

    QPointer<ui::View> oldBottom = stack.bottomView();
    stack.setBottomView(nullptr);
    EXPECT_TRUE(oldBottom.isNull() || oldBottom->superview() == nullptr);
    EXPECT_EQ(stack.subviews(), (QList<ui::View*>{second}));
    // With no bottom view the gap is dropped as well, leaving only the label's 40 points.
    EXPECT_EQ(stack.frame().height(), 40);

    // Setting the same label again keeps it.
    stack.setTopLabel(second);
    EXPECT_EQ(stack.subviews(), (QList<ui::View*>{second}));
}

TEST(LabelAboveViewViewTest, AViewAloneStandsAtTheTop)
{
    LabelAboveViewView stack(QRectF(0, 0, 200, 0));
    ui::View* bottom = view(20);
    stack.setBottomView(bottom);
    EXPECT_EQ(bottom->frame().topLeft(), QPointF(0, 0));
    EXPECT_EQ(stack.frame().height(), 20);

    LabelAboveViewView empty(QRectF(0, 0, 200, 50));
    empty.layoutStack();
    // With neither part the height falls from 50 to 0.
    EXPECT_EQ(empty.frame().height(), 0);
}

TEST(LabelAboveViewViewTest, ANewGapAppliesAtTheNextLayout)
{
    LabelAboveViewView stack(QRectF(0, 0, 200, 0));
    stack.setTopLabel(label(30));
    ui::View* bottom = view(20);
    stack.setBottomView(bottom);
    stack.setHorizontalSeparation(12);
    // The 12-point gap is only stored. The view stays at 35 until the next setter lays out again,
    // which gives 30 + 12 = 42 and a height of 62.
    EXPECT_EQ(bottom->frame().y(), 35);
    EXPECT_EQ(stack.frame().height(), 55);
    stack.setBottomView(bottom);
    EXPECT_EQ(bottom->frame().y(), 42);
    EXPECT_EQ(stack.frame().height(), 62);
}

}  // namespace
