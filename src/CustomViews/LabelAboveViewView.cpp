/*
 * Stacks an optional label over an optional view and resizes itself to fit them. Both setters
 * store their argument and rerun layoutStack. layoutStack first takes off what the last layout
 * placed, then positions and adds the current pair and records it as placed. The recorded pieces
 * are QPointers, so one destroyed elsewhere is skipped.
 */
#include "CustomViews/LabelAboveViewView.h"

LabelAboveViewView::LabelAboveViewView(QWidget* parent) : LabelAboveViewView(QRectF(), parent) {}

LabelAboveViewView::LabelAboveViewView(const QRectF& frame, QWidget* parent) : ui::View(frame, parent)
{
    setObjectName(QStringLiteral("labelAboveViewView"));
}

LabelAboveViewView::~LabelAboveViewView() = default;

void LabelAboveViewView::setTopLabel(ui::Label* label)
{
    m_topLabel = label;
    layoutStack();
}

void LabelAboveViewView::setBottomView(ui::View* view)
{
    m_bottomView = view;
    layoutStack();
}

void LabelAboveViewView::takeOut(ui::View* view)
{
    if (!view)
        return;
    view->removeFromSuperview();
    // A view that is still current, as when the same view is assigned again, is only detached and
    // is re-added by the layout. Any other view is deleted after the current event.
    if (view != m_topLabel && view != m_bottomView)
        view->deleteLater();
}

void LabelAboveViewView::layoutStack()
{
    takeOut(m_prevTopLabel);
    takeOut(m_prevBottomView);

    double y = 0;
    double total = 0;
    if (m_topLabel) {
        // Only the position is set. Each piece keeps its own size, and the stack's width is not
        // applied to it.
        m_topLabel->setFrame(QRectF(QPointF(0, 0), m_topLabel->frame().size()));
        addSubview(m_topLabel);
        m_prevTopLabel = m_topLabel;
        total = m_topLabel->frame().height();
        // A 20-point label with the 5-point gap puts the view at y 25, and a 30-point view then
        // makes the stack 55 high. Without a label the view starts at y 0.
        y = total + m_horizontalSeparation;
    }
    if (m_bottomView) {
        m_bottomView->setFrame(QRectF(QPointF(0, y), m_bottomView->frame().size()));
        addSubview(m_bottomView);
        m_prevBottomView = m_bottomView;
        total = y + m_bottomView->frame().height();
    }
    // The stack's position and width are kept and only its height changes. With neither piece the
    // height becomes 0.
    setFrame(QRectF(frame().topLeft(), QSizeF(frame().width(), total)));
}
