/*
 * Draws a centred row of dots for numberOfPages, with currentPage in its own colour. Clicks and
 * the left and right keys become one-page steps that emit valueChanged. The setters keep
 * currentPage within 0 to numberOfPages - 1, or 0 when there are no pages, and repaint. dotRects
 * gives the geometry that both drawing and click handling use.
 */
#include "Platform/UI/PageControl.h"

#include "Platform/UI/Appearance.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ui {

PageControl::PageControl(QWidget* parent) : PageControl(QRectF(), parent) {}

PageControl::PageControl(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    const Appearance::PageControl& defaults = Appearance::pageControl();
    m_pageIndicatorTintColor = defaults.pageIndicatorTintColor;
    m_currentPageIndicatorTintColor = defaults.currentPageIndicatorTintColor;
    setBackgroundColor(defaults.backgroundColor);
}

PageControl::~PageControl() = default;

void PageControl::setNumberOfPages(int pages)
{
    // Negative counts become 0, and the current page is pulled back into range. For example, page
    // 4 with 3 pages becomes 2.
    m_numberOfPages = std::max(0, pages);
    m_currentPage = std::clamp(m_currentPage, 0, std::max(0, m_numberOfPages - 1));
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    update();
}

void PageControl::setPageIndicatorTintColor(const Color& color)
{
    m_pageIndicatorTintColor = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& color)
{
    m_currentPageIndicatorTintColor = color;
    update();
}

bool PageControl::showsDots() const
{
    // Zero pages never show dots. A single page shows one unless hidesForSinglePage is set.
    return m_numberOfPages > 1 || (m_numberOfPages == 1 && !m_hidesForSinglePage);
}

QList<QRectF> PageControl::dotRects(int pages, const QSizeF& bounds)
{
    QList<QRectF> rects;
    if (pages <= 0)
        return rects;
    // For 3 pages the row is 3*7 + 2*9 = 39 wide and centred, and dot i's left edge is at left +
    // 16*i.
    const double width = pages * dotDiameter + (pages - 1) * dotSpacing;
    const double left = (bounds.width() - width) / 2;
    const double top = (bounds.height() - dotDiameter) / 2;
    for (int i = 0; i < pages; ++i)
        rects.append(QRectF(left + i * (dotDiameter + dotSpacing), top, dotDiameter, dotDiameter));
    return rects;
}

QSizeF PageControl::sizeThatFits(const QSizeF&) const
{
    const int pages = std::max(1, m_numberOfPages);
    // Leaves room for at least one dot plus a spacing on each side. For example, 3 pages give 39 +
    // 18 = 57 wide, and the height is always 37.
    return QSizeF(pages * dotDiameter + (pages - 1) * dotSpacing + 2 * dotSpacing, 37);
}

void PageControl::draw(QPainter& painter)
{
    if (!showsDots())
        return;
    const QList<QRectF> dots = dotRects(m_numberOfPages, frame().size());
    // With focus, a rounded outline one spacing outside the first and last dots marks the control.
    if (hasFocus()) {
        const QRectF around = dots.first().united(dots.last()).adjusted(-dotSpacing, -dotSpacing, dotSpacing, dotSpacing);
        painter.setPen(QPen(m_currentPageIndicatorTintColor.toQColor(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(around, around.height() / 2, around.height() / 2);
    }
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < dots.size(); ++i) {
        painter.setBrush(
            (i == m_currentPage ? m_currentPageIndicatorTintColor : m_pageIndicatorTintColor).toQColor());
        painter.drawEllipse(dots[i]);
    }
}

void PageControl::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes this control receive the matching release.
    if (event->button() == Qt::LeftButton && showsDots())
        event->accept();
    else
        View::mousePressEvent(event);
}

void PageControl::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with another button, with no dots or outside the control is passed on.
    if (event->button() != Qt::LeftButton || !showsDots() || !rect().contains(event->position().toPoint())) {
        View::mouseReleaseEvent(event);
        return;
    }
    const QList<QRectF> dots = dotRects(m_numberOfPages, frame().size());
    // Which side was clicked is judged against the current dot's centre. A click exactly on the
    // centre counts as the next page.
    const double middle = dots[m_currentPage].center().x();
    event->accept();
    step(event->position().x() < middle ? -1 : 1);
}

void PageControl::keyPressEvent(QKeyEvent* event)
{
    // The arrows do what a tap beside the current dot does.
    if (showsDots() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        event->accept();
        step(event->key() == Qt::Key_Left ? -1 : 1);
        return;
    }
    View::keyPressEvent(event);
}

void PageControl::focusInEvent(QFocusEvent* event)
{
    View::focusInEvent(event);
    update();
}

void PageControl::focusOutEvent(QFocusEvent* event)
{
    View::focusOutEvent(event);
    update();
}

void PageControl::step(int pages)
{
    // Clamped to the ends, so a step at either end does nothing and emits nothing. step is only
    // reached when dots show, so numberOfPages is at least 1 here.
    const int page = std::clamp(m_currentPage + pages, 0, m_numberOfPages - 1);
    if (page == m_currentPage)
        return;
    setCurrentPage(page);
    // valueChanged comes only from user steps, never from the setters.
    emit valueChanged();
}

}  // namespace ui
