/*
 * Scrolls the view's content by moving its bounds origin: wheel turns and left-button drags
 * compute a new offset, keep it within the content and, with paging on, round it to whole
 * frame-sized pages. Each real change of offset restarts a single-shot timer that keeps the scroll
 * indicators drawn; when the timer fires they hide and the view repaints. didScroll fires on each
 * real change of offset, and didEndScrolling fires after a wheel step or a drag's release, once
 * the offset has settled.
 */
#include "Platform/UI/ScrollView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

ScrollView::ScrollView(QWidget* parent) : ScrollView(QRectF(), parent) {}

ScrollView::ScrollView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setClipsToBounds(true);
    m_indicatorTimer.setSingleShot(true);
    // The indicators stay for 600 ms after the last change, and every change restarts the timer,
    // so steady scrolling keeps them shown.
    m_indicatorTimer.setInterval(600);
    connect(&m_indicatorTimer, &QTimer::timeout, this, [this] {
        m_indicatorsShown = false;
        update();
    });
}

ScrollView::~ScrollView() = default;

void ScrollView::setContentSize(const QSizeF& size)
{
    m_contentSize = size;
    update();
}

void ScrollView::setContentOffset(const QPointF& offset)
{
    // An unchanged offset returns here, so settling on the same offset emits no didScroll and does
    // not flash the indicators.
    if (offset == contentOffset())
        return;
    setBoundsOrigin(offset);
    m_indicatorsShown = true;
    m_indicatorTimer.start();
    emit didScroll();
}

QPointF ScrollView::maximumContentOffset() const
{
    // For example, content 1000 wide in a 375-wide frame gives 625; content narrower than the
    // frame gives 0 rather than a negative maximum.
    return QPointF(std::max(0.0, m_contentSize.width() - frame().width()),
                   std::max(0.0, m_contentSize.height() - frame().height()));
}

bool ScrollView::canScrollHorizontally(double step) const
{
    // A zero step or switched-off scrolling never counts as scrollable; otherwise a positive step
    // needs room below the maximum and a negative one room above 0.
    if (!m_scrollEnabled || step == 0)
        return false;
    return step > 0 ? contentOffset().x() < maximumContentOffset().x() : contentOffset().x() > 0;
}

QPointF ScrollView::clamped(const QPointF& offset) const
{
    const QPointF maximum = maximumContentOffset();
    return QPointF(std::clamp(offset.x(), 0.0, maximum.x()), std::clamp(offset.y(), 0.0, maximum.y()));
}

QPointF ScrollView::settledOffset(const QPointF& offset) const
{
    QPointF settled = clamped(offset);
    // Rounds to the nearest multiple of the frame size: in a 375-wide frame, 200 becomes 375 and
    // 150 becomes 0. The second clamp pulls back a rounded page past the end: with content 1000
    // wide, 625 rounds to 750 and is clamped back to 625.
    if (m_pagingEnabled) {
        const QSizeF page = frame().size();
        // A zero-sized frame skips rounding, which avoids dividing by zero.
        if (page.width() > 0)
            settled.setX(std::round(settled.x() / page.width()) * page.width());
        if (page.height() > 0)
            settled.setY(std::round(settled.y() / page.height()) * page.height());
        settled = clamped(settled);
    }
    return settled;
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    if (!m_scrollEnabled) {
        View::wheelEvent(event);
        return;
    }
    // Pixel deltas are used when the device gives them; otherwise the angle delta is divided by 4,
    // so a 120-unit notch scrolls 30 points.
    QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 4.0 : QPointF(event->pixelDelta());
    // A vertical wheel scrolls a row that only goes sideways, and with Shift held any content.
    if ((maximumContentOffset().y() == 0 || event->modifiers() & Qt::ShiftModifier) && delta.x() == 0)
        delta = QPointF(delta.y(), 0);
    // The content moves against the wheel delta, and each wheel event is settled at once and
    // reported as a finished scroll.
    setContentOffset(settledOffset(contentOffset() - delta));
    emit didEndScrolling();
    event->accept();
}

void ScrollView::mousePressEvent(QMouseEvent* event)
{
    if (!m_scrollEnabled || event->button() != Qt::LeftButton) {
        View::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_dragStart = event->position();
    // The offset at the press is kept so each move is measured from the press point rather than
    // added up step by step.
    m_offsetAtDragStart = contentOffset();
    event->accept();
}

void ScrollView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        View::mouseMoveEvent(event);
        return;
    }
    // The content follows the pointer: a move 50 to the right lowers the offset by 50; it is
    // clamped here but not rounded to a page until release.
    setContentOffset(clamped(m_offsetAtDragStart - (event->position() - m_dragStart)));
    event->accept();
}

void ScrollView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        View::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    // Paging applies only on release, so during the drag the content can rest between pages.
    setContentOffset(settledOffset(contentOffset()));
    emit didEndScrolling();
    event->accept();
}

void ScrollView::draw(QPainter& painter)
{
    // Thin indicators along the edges show where the visible part lies in the content.
    if (!m_indicatorsShown)
        return;
    // Indicator length is the visible fraction of the track, at least 10 points. Its position maps
    // offsets 0 to maximum onto the track's free space: a 375 frame on 1000 of content gives a 371
    // track, a length of about 139, and x about 234 at the maximum.
    const QSizeF area = frame().size();
    const QPointF maximum = maximumContentOffset();
    const QColor colour(0, 0, 0, 90);
    constexpr double thickness = 2.5;
    constexpr double margin = 2;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    if (m_showsHorizontalIndicator && maximum.x() > 0) {
        const double track = area.width() - 2 * margin;
        const double length = std::max(thickness * 4, track * area.width() / m_contentSize.width());
        const double x = margin + (track - length) * contentOffset().x() / maximum.x();
        painter.drawRoundedRect(QRectF(x, area.height() - margin - thickness, length, thickness), 1.25, 1.25);
    }
    if (m_showsVerticalIndicator && maximum.y() > 0) {
        const double track = area.height() - 2 * margin;
        const double length = std::max(thickness * 4, track * area.height() / m_contentSize.height());
        const double y = margin + (track - length) * contentOffset().y() / maximum.y();
        painter.drawRoundedRect(QRectF(area.width() - margin - thickness, y, thickness, length), 1.25, 1.25);
    }
    painter.restore();
}

}  // namespace ui
