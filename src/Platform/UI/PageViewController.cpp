/*
 * Shows one child page at a time, asking the data source for the page before or after the current
 * one, and slides between pages with m_transition. In the scroll style, a page control under the
 * page mirrors the data source's count and index and can turn pages itself. An application-wide
 * event filter, installed in loadView, turns sideways mouse drags and wheel swipes inside the view
 * into page turns. It leaves the gesture alone when it belongs to a text input, a swiping table
 * row or a scroll view that can still move that way. show swaps the page and deletes the old one
 * later, once the move ends.
 */
#include "Platform/UI/PageViewController.h"

#include "Platform/UI/KeyboardNotifications.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/PageViewControllerDataSource.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace ui {

namespace {

constexpr int slideMilliseconds = 300;
// How far a sideways drag goes before it belongs to the pages, and how far before it turns the page.
constexpr double dragThreshold = 24;
// A released drag turns the page when it covers more than this share of the view's width, for
// example 64 points on a 320-wide view.
constexpr double turnShare = 0.2;
// The smallest horizontal wheel angle delta that turns a page.
constexpr int wheelTurn = 60;

// A drag that starts in a text input selects its text.
bool startsInText(QWidget* widget)
{
    // Checks the widget and each of its ancestors, so a press on a child of a text input also
    // counts.
    for (; widget; widget = widget->parentWidget()) {
        if (qobject_cast<TextField*>(widget) || qobject_cast<TextView*>(widget))
            return true;
    }
    return false;
}

// A sideways move (positive: the content towards its right end) that a scroll view under the point takes.
bool scrollsSideways(QWidget* widget, double step)
{
    for (; widget; widget = widget->parentWidget()) {
        // Any enclosing scroll view that can still move by step takes the move.
        if (auto* scroll = qobject_cast<ScrollView*>(widget); scroll && scroll->canScrollHorizontally(step))
            return true;
    }
    return false;
}

}  // namespace

PageViewController::PageViewController(TransitionStyle style, NavigationOrientation orientation, QObject* parent)
    : ViewController(parent)
    , m_transitionStyle(style)
    , m_orientation(orientation)
{
}

PageViewController::~PageViewController()
{
    // Removes the application-wide filter that loadView installed.
    qApp->removeEventFilter(this);
    // The view goes after us: a keyboard that hides as its inputs go must not lay us out.
    KeyboardNotifications::defaultCenter().disconnect(this);
}

QList<ViewController*> PageViewController::viewControllers() const
{
    // At most one page is a child at a time.
    if (m_page)
        return {m_page.data()};
    return {};
}

QList<ViewController*> PageViewController::childrenOnScreen() const
{
    return viewControllers();
}

bool PageViewController::showsDots() const
{
    // Dots show only in the scroll style, with a data source that reports at least one page.
    return m_transitionStyle == TransitionStyle::Scroll && m_dataSource && m_dataSource->presentationCount() > 0;
}

void PageViewController::loadView()
{
    ViewController::loadView();
    m_pageControl = new PageControl(view());
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
    // Tab focus only, so clicking the dots does not take the focus.
    m_pageControl->setFocusPolicy(Qt::TabFocus);
    connect(m_pageControl, &PageControl::valueChanged, this, [this] {
        // The control has already moved its dot one page, so the pages follow one step the same
        // way. When the data source has no page there, updateDots puts the dot back to
        // m_presentationIndex.
        const int asked = m_pageControl->currentPage();
        const bool moved = asked > m_presentationIndex ? showNextPage(true) : showPreviousPage(true);
        if (!moved)
            updateDots();
    });
    if (m_page) {
        // A page set before the view existed goes to the back, under the page control.
        view()->insertSubview(m_page->view(), 0);
        m_page->view()->setHidden(false);
    }
    updateDots();
    // The keyboard covers the dots, as it covers the bottom of a phone's screen.
    auto& keyboard = KeyboardNotifications::defaultCenter();
    // The page control is the context, so this connection ends when the control does.
    connect(&keyboard, &KeyboardNotifications::keyboardWillShow, m_pageControl, [this] {
        m_pageControl->setHidden(true);
    });
    connect(&keyboard, &KeyboardNotifications::keyboardWillHide, this, &PageViewController::updateDots);
    // Filters every event in the application, so presses and drags on any descendant reach
    // handleDrag.
    qApp->installEventFilter(this);
}

QRectF PageViewController::pageFrame()
{
    const QRectF bounds = view()->bounds();
    // For example, a 320x480 view with dots gives a page 320 wide and 480 - pageControlHeight
    // tall.
    const double dots = showsDots() ? pageControlHeight : 0;
    return QRectF(0, 0, bounds.width(), std::max(0.0, bounds.height() - dots));
}

QRectF PageViewController::frameForChildView(const ViewController*)
{
    return pageFrame();
}

void PageViewController::viewDidLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    if (m_pageControl)
        m_pageControl->setFrame(QRectF(0, bounds.height() - pageControlHeight, bounds.width(), pageControlHeight));
    // During a slide the step function owns the page frame.
    if (!m_transition.isRunning() && m_page && m_page->isViewLoaded())
        m_page->view()->setFrame(pageFrame());
}

void PageViewController::updateDots()
{
    if (!m_pageControl)
        return;
    // Hidden when there is nothing to show or while the keyboard is up.
    m_pageControl->setHidden(!showsDots() || KeyboardNotifications::defaultCenter().isKeyboardShown());
    if (!showsDots())
        return;
    m_pageControl->setNumberOfPages(m_dataSource->presentationCount());
    m_pageControl->setCurrentPage(m_presentationIndex);
    m_pageControl->raise();
    // Dots appearing or vanishing change pageFrame, so layout runs again.
    viewDidLayoutSubviews();
}

void PageViewController::setViewControllers(const QList<ViewController*>& pages, NavigationDirection direction,
                                            bool animated, std::function<void(bool)> completion)
{
    if (pages.isEmpty() || !pages.first())
        return;
    // The index is read from the data source, not worked out from the page given.
    m_presentationIndex = m_dataSource ? m_dataSource->presentationIndex() : 0;
    show(pages.first(), direction, animated, std::move(completion));
    updateDots();
}

bool PageViewController::showNextPage(bool animated)
{
    if (!m_dataSource || !m_page)
        return false;
    ViewController* next = m_dataSource->viewControllerAfter(m_page);
    if (!next)
        return false;
    // The index moves before show, so updateDots sees the new page.
    ++m_presentationIndex;
    show(next, NavigationDirection::Forward, animated, {});
    updateDots();
    return true;
}

bool PageViewController::showPreviousPage(bool animated)
{
    if (!m_dataSource || !m_page)
        return false;
    ViewController* previous = m_dataSource->viewControllerBefore(m_page);
    if (!previous)
        return false;
    --m_presentationIndex;
    show(previous, NavigationDirection::Reverse, animated, {});
    updateDots();
    return true;
}

void PageViewController::show(ViewController* page, NavigationDirection direction, bool animated,
                              std::function<void(bool)> completion)
{
    m_transition.finishNow();
    QPointer<ViewController> old = m_page;
    QPointer<ViewController> shown = page;
    // Showing the current page again only reports success.
    if (page == old) {
        if (completion)
            completion(true);
        return;
    }
    const bool onScreen = isViewLoaded() && isAppearing();
    attachChild(page);
    if (isViewLoaded())
        page->view();
    // The new page hears willMove before the old one, and both hear it before beginTransition.
    page->willMoveToParentViewController(this);
    if (old)
        old->willMoveToParentViewController(nullptr);
    if (onScreen)
        beginTransition(old, page, animated);
    m_page = page;
    // Without our view the frame is empty and only the bookkeeping happens.
    const QRectF frame = isViewLoaded() ? pageFrame() : QRectF();
    if (isViewLoaded()) {
        View* pageView = page->view();
        // A new page's view goes to index 0, behind other subviews such as the page control.
        if (pageView->superview() != view())
            view()->insertSubview(pageView, 0);
        pageView->setFrame(frame);
        pageView->setHidden(false);
    }

    QPointer<View> fromView = old && old->isViewLoaded() ? old->view() : nullptr;
    QPointer<View> toView = isViewLoaded() ? page->view() : nullptr;
    // The sign of width carries the direction. Forward, the old page leaves to the left while the
    // new one comes from the right: at 320 wide and t = 0.25, the old page is at -80 and the new
    // one at 240. Reverse mirrors this.
    const double width = frame.width() * (direction == NavigationDirection::Forward ? 1 : -1);
    const auto step = [=](double t) {
        if (fromView)
            fromView->setFrame(frame.translated(-width * t, 0));
        if (toView)
            toView->setFrame(frame.translated(width * (1 - t), 0));
    };
    const bool slides = animated && onScreen && fromView && toView;
    m_transition.run(slides, slideMilliseconds, step, [this, old, shown, onScreen, completion = std::move(completion)] {
        // The old page is hidden and the new one set to its final frame, then the appearance ends
        // and both pages hear their new parent. The old page is detached and deleted later, and
        // completion always gets true.
        if (old && old->isViewLoaded())
            old->view()->setHidden(true);
        if (shown && shown->isViewLoaded() && isViewLoaded())
            shown->view()->setFrame(pageFrame());
        if (onScreen)
            endTransition(old, shown);
        if (shown)
            shown->didMoveToParentViewController(this);
        if (old) {
            detachChild(old);
            old->didMoveToParentViewController(nullptr);
            old->deleteLater();
        }
        if (completion)
            completion(true);
    });
}

bool PageViewController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only pointer events are considered, so keys pass through.
    const bool pointer = type == QEvent::MouseButtonPress || type == QEvent::MouseMove
                         || type == QEvent::MouseButtonRelease || type == QEvent::Wheel;
    if (pointer && isViewLoaded() && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Only widgets inside our view are handled, never the page control, which takes its own
        // clicks. A true result swallows the event.
        if ((widget == view() || view()->isAncestorOf(widget)) && widget != m_pageControl && handleDrag(event))
            return true;
    }
    return ViewController::eventFilter(watched, event);
}

bool PageViewController::handleDrag(QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        // The horizontal part must reach wheelTurn and outweigh the vertical one. For example,
        // (-120, 10) turns forward, while (-40, 0) and (-80, 90) do nothing.
        if (std::abs(delta.x()) < wheelTurn || std::abs(delta.x()) <= std::abs(delta.y()))
            return false;
        // A scroll view under the cursor that can still move that way gets the wheel instead.
        if (scrollsSideways(QApplication::widgetAt(wheel->globalPosition().toPoint()), -delta.x()))
            return false;
        // A negative horizontal delta turns to the next page.
        if (delta.x() < 0)
            showNextPage(true);
        else
            showPreviousPage(true);
        return true;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Each mouse event reaches the filter once per widget it is offered to; only the first one counts.
    if (event->type() == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton && !m_tracking
            && !startsInText(QApplication::widgetAt(mouse->globalPosition().toPoint()))) {
            m_tracking = true;
            m_dragging = false;
            m_dragStart = mouse->globalPosition();
        }
        // Presses are never swallowed, so widgets under the point still get them.
        return false;
    }
    // Without a tracked press, moves and releases pass through.
    if (!m_tracking)
        return false;
    const QPointF moved = mouse->globalPosition() - m_dragStart;
    if (event->type() == QEvent::MouseMove) {
        // The drag is claimed once it goes more than 24 points sideways and more than twice as far
        // sideways as up or down. For example, (30, 10) is claimed and (30, 20) is not.
        if (!m_dragging && std::abs(moved.x()) > dragThreshold && std::abs(moved.x()) > 2 * std::abs(moved.y())) {
            // A row being swiped open keeps the drag, and so does a strip that can still scroll that way.
            QWidget* start = QApplication::widgetAt(m_dragStart.toPoint());
            for (QWidget* widget = start; widget; widget = widget->parentWidget()) {
                if (auto* table = qobject_cast<TableView*>(widget); table && table->isSwipingRow())
                    return false;
            }
            // When a scroll view can follow, tracking stops for the rest of this gesture.
            if (scrollsSideways(start, -moved.x())) {
                m_tracking = false;
                return false;
            }
            m_dragging = true;
            // Tables under us are told to cancel tracking, so a row does not also react to the
            // drag.
            for (TableView* table : view()->findChildren<TableView*>())
                table->cancelTracking();
        }
        // Once the drag is claimed, every move is swallowed.
        return m_dragging;
    }
    const bool dragged = m_dragging;
    // Any release ends tracking, and only a claimed drag is swallowed or can turn a page.
    m_tracking = false;
    m_dragging = false;
    if (!dragged)
        return false;
    const double width = view()->bounds().width();
    // On a 320-wide view, a drag of -70 turns forward, +70 turns back, and -50 is swallowed but
    // turns nothing.
    if (moved.x() < -width * turnShare)
        showNextPage(true);
    else if (moved.x() > width * turnShare)
        showPreviousPage(true);
    return true;
}

}  // namespace ui
