#pragma once

#include "Platform/UI/View.h"

#include <QPointF>
#include <QSizeF>
#include <QTimer>

namespace ui {

// A view whose subviews lie on a content area of contentSize, scrolled by moving the bounds' origin
// (contentOffset). The mouse wheel and dragging scroll it; with paging on, a drag settles on a whole page.
// Scroll indicators show while it scrolls.
class ScrollView : public View {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);
    explicit ScrollView(const QRectF& frame, QWidget* parent = nullptr);
    ~ScrollView() override;

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF& size);
    QPointF contentOffset() const { return bounds().topLeft(); }
    void setContentOffset(const QPointF& offset);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }

    // The largest offset the content allows in each direction (never below 0).
    QPointF maximumContentOffset() const;
    // Whether the content can still move sideways by that much (positive: towards its right end).
    bool canScrollHorizontally(double step) const;
    // An offset kept within the content and, with paging on, moved to the nearest page.
    QPointF settledOffset(const QPointF& offset) const;

signals:
    void didScroll();
    void didEndScrolling();

protected:
    void draw(QPainter& painter) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF clamped(const QPointF& offset) const;

    // The indicators show while the content moves and fade a moment after.
    QTimer m_indicatorTimer;
    bool m_indicatorsShown = false;

    QSizeF m_contentSize;
    bool m_pagingEnabled = false;
    bool m_scrollEnabled = true;
    bool m_showsHorizontalIndicator = true;
    bool m_showsVerticalIndicator = true;
    bool m_dragging = false;
    QPointF m_dragStart;
    QPointF m_offsetAtDragStart;
};

}  // namespace ui
