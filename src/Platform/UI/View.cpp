/*
 * A QWidget base that keeps a fractional frame in superview coordinates. It turns the frame into
 * widget geometry by rounding its edges after subtracting the superview's bounds origin. Layout is
 * deferred: setNeedsLayout flags the view and queues one layoutIfNeeded per event-loop pass, which
 * runs the overridable layoutSubviews and reapplies the rounded mask. Painting fills a rounded
 * background, then clips to that shape when clipping is on and paints draw() and the direct
 * ShapeLayer children. Tint is looked up the parent chain, and changes are pushed to every
 * descendant view.
 */
#include "Platform/UI/View.h"

#include "Platform/UI/FocusChain.h"
#include "Platform/UI/ShapeLayer.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace ui {

View::View(QWidget* parent) : View(QRectF(), parent) {}

View::View(const QRectF& frame, QWidget* parent) : QWidget(parent), m_frame(frame)
{
    // Qt does not clear the background; paintEvent fills it.
    setAttribute(Qt::WA_NoSystemBackground);
    applyFrame();
}

View::~View() = default;

// Rounding edges rather than sizes keeps neighbouring views touching. Left 0.4 and width 10.2 give
// left 0 and right lround(10.6) = 11, so the width is 11.
QRect View::pixelRect(const QRectF& frame)
{
    const int left = int(std::lround(frame.left()));
    const int top = int(std::lround(frame.top()));
    const int right = int(std::lround(frame.left() + frame.width()));
    const int bottom = int(std::lround(frame.top() + frame.height()));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void View::setFrame(const QRectF& frame)
{
    // Only a change of size recomputes the mask and the layout; a move only repositions.
    const bool resized = frame.size() != m_frame.size();
    m_frame = frame;
    applyFrame();
    if (resized) {
        applyMask();
        setNeedsLayout();
    }
}

void View::applyFrame()
{
    const View* parent = superview();
    const QPointF shift = parent ? parent->m_boundsOrigin : QPointF();
    // This flag, with the comparisons in resizeEvent and moveEvent, stops the rounded geometry
    // from being written back into m_frame.
    m_applyingFrame = true;
    setGeometry(pixelRect(m_frame.translated(-shift)));
    m_applyingFrame = false;
}

void View::setBoundsOrigin(const QPointF& origin)
{
    if (origin == m_boundsOrigin)
        return;
    // Subviews shift by minus this origin: with origin (0, 50), a subview at y 60 sits at y 10.
    m_boundsOrigin = origin;
    for (View* view : subviews())
        view->applyFrame();
    update();
}

View* View::superview() const
{
    return qobject_cast<View*>(parentWidget());
}

QList<View*> View::subviews() const
{
    QList<View*> views;
    for (QObject* child : children()) {
        if (auto* view = qobject_cast<View*>(child))
            views.append(view);
    }
    return views;
}

void View::addSubview(View* view)
{
    // Null and the view itself are ignored.
    if (!view || view == this)
        return;
    if (view->parentWidget() != this)
        view->setParent(this);
    view->raise();
    view->applyFrame();
    // Shown or hidden according to the view's own flag.
    view->QWidget::setVisible(!view->m_hidden);
    // Whether a mask is needed depends on having subviews.
    applyMask();
}

void View::insertSubview(View* view, int index)
{
    addSubview(view);
    const QList<View*> views = subviews();
    // An index at or beyond the other subviews leaves the view on top, where addSubview put it.
    if (index < 0 || index >= views.size() - 1)
        return;
    view->stackUnder(views.at(index));
}

void View::removeFromSuperview()
{
    if (!parentWidget())
        return;
    setParent(nullptr);
}

bool View::isDescendantOf(const View* view) const
{
    // The view counts as a descendant of itself.
    for (const QWidget* widget = this; widget; widget = widget->parentWidget()) {
        if (widget == view)
            return true;
    }
    return false;
}

Color View::tintColor() const
{
    for (const QWidget* widget = this; widget; widget = widget->parentWidget()) {
        auto* view = qobject_cast<const View*>(widget);
        if (view && view->m_tintColor)
            return *view->m_tintColor;
    }
    // Used when neither the view nor any ancestor sets a tint.
    return Color::systemBlue();
}

void View::setTintColor(std::optional<Color> color)
{
    m_tintColor = color;
    notifyTintChange();
}

void View::tintColorDidChange()
{
    update();
}

void View::notifyTintChange()
{
    tintColorDidChange();
    // findChildren searches recursively, so every descendant redraws, including those with their
    // own tint.
    for (View* view : findChildren<View*>())
        view->tintColorDidChange();
}

void View::addSublayer(ShapeLayer* layer)
{
    if (!layer)
        return;
    layer->setParent(this);
    update();
}

QList<ShapeLayer*> View::sublayers() const
{
    return findChildren<ShapeLayer*>(Qt::FindDirectChildrenOnly);
}

bool View::endEditing(bool)
{
    QWidget* focused = focusWidget();
    // Only a text input edits: a button that Tab has just moved the focus to keeps it.
    const bool editing = focused && (qobject_cast<TextField*>(focused->parentWidget())
                                     || qobject_cast<TextView*>(focused->parentWidget()));
    // Text inputs hold focus in an inner widget whose parent is the TextField or TextView, and
    // only focus inside this view is cleared. The argument is ignored, and the result is always
    // true.
    if (editing && (focused == this || isAncestorOf(focused)))
        focused->clearFocus();
    return true;
}

void View::setBackgroundColor(const Color& color)
{
    m_backgroundColor = color;
    update();
}

void View::setHidden(bool hidden)
{
    m_hidden = hidden;
    // A top-level view is shown by whoever owns its window; a subview follows its flag.
    if (parentWidget() || hidden)
        QWidget::setVisible(!hidden);
}

void View::setCornerRadius(double radius)
{
    // A negative radius counts as zero.
    m_cornerRadius = std::max(0.0, radius);
    applyMask();
    update();
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    applyMask();
    update();
}

void View::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
    // Clicks then pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void View::applyMask()
{
    // Children can only be rounded by a mask; the view's own drawing is clipped smoothly in paintEvent.
    const bool hasRoundedChildren =
        m_clipsToBounds && m_cornerRadius > 0 && !subviews().isEmpty() && !m_frame.isEmpty();
    if (!hasRoundedChildren) {
        // Cleared only when a mask is actually set.
        if (!mask().isEmpty())
            clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void View::setNeedsLayout()
{
    m_needsLayout = true;
    scheduleLayout();
}

void View::scheduleLayout()
{
    // Any number of requests in one pass yield a single layout.
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_layoutScheduled = false;
            layoutIfNeeded();
        },
        Qt::QueuedConnection);
}

void View::layoutIfNeeded()
{
    if (!m_needsLayout)
        return;
    // Cleared before layoutSubviews, so a request made during it queues a fresh pass instead of
    // being lost.
    m_needsLayout = false;
    layoutSubviews();
    applyMask();
}

QSizeF View::sizeThatFits(const QSizeF&) const
{
    // By default a view fits its current size.
    return m_frame.size();
}

void View::sizeToFit()
{
    // The origin is kept; only the size changes.
    setFrame(QRectF(m_frame.topLeft(), sizeThatFits(m_frame.size())));
}

QPointF View::convertPointToView(const QPointF& point, const View* view) const
{
    // Adds each widget's frame origin, less its parent's bounds origin, up to the window. Non-View
    // widgets add their pos(). A null view returns window coordinates. Otherwise the target's own
    // origin, found the same way, is subtracted.
    QPointF global = point;
    for (const QWidget* widget = this; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        auto* asView = qobject_cast<const View*>(widget);
        auto* parent = qobject_cast<const View*>(widget->parentWidget());
        global += asView ? asView->m_frame.topLeft() : QPointF(widget->pos());
        if (parent)
            global -= parent->m_boundsOrigin;
    }
    if (!view)
        return global;
    return global - view->convertPointToView(QPointF(0, 0), nullptr);
}

QSize View::sizeHint() const
{
    return pixelRect(m_frame).size();
}

void View::draw(QPainter&) {}

bool View::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A view moved under another superview may inherit another tint.
    if (event->type() == QEvent::ParentChange && !m_tintColor)
        notifyTintChange();
    return handled;
}

void View::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Taken from the frame, so a fractional size is drawn exactly.
    const QRectF area(QPointF(0, 0), m_frame.size());
    QPainterPath shape;
    shape.addRoundedRect(area, m_cornerRadius, m_cornerRadius);
    if (!m_backgroundColor.isClear())
        painter.fillPath(shape, m_backgroundColor.toQColor());
    painter.save();
    if (m_clipsToBounds)
        painter.setClipPath(shape);
    draw(painter);
    // Layers are painted after draw() and inside the clip.
    for (ShapeLayer* layer : sublayers())
        layer->paint(painter);
    painter.restore();
}

void View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A size given by Qt itself (a window resized by its user) becomes the frame.
    if (!m_applyingFrame && pixelRect(m_frame).size() != event->size()) {
        m_frame.setSize(QSizeF(event->size()));
        applyMask();
        setNeedsLayout();
    }
}

void View::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    const View* parent = superview();
    const QPointF shift = parent ? parent->m_boundsOrigin : QPointF();
    // A move made by Qt updates the frame's origin, putting back the superview's bounds shift.
    if (!m_applyingFrame && pixelRect(m_frame.translated(-shift)).topLeft() != pos())
        m_frame.moveTopLeft(QPointF(pos()) + shift);
}

bool View::focusNextPrevChild(bool next)
{
    return FocusChain::moveFocus(this, next);
}

void View::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Any pending layout is done before the view first appears.
    layoutIfNeeded();
}

}  // namespace ui
