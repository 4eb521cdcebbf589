#include "Platform/UI/NavigationController.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/LivePointers.h"
#include "Platform/UI/NavigationItem.h"

namespace ui {

namespace {

constexpr int slideMilliseconds = 350;
// How far the screen underneath moves while the top one slides, as a share of the width.
constexpr double underneathShift = 0.3;
const QString defaultBackTitle = QStringLiteral("Back");

}  // namespace

NavigationController::NavigationController(QObject* parent)
    : ViewController(parent)
    , m_navigationBar(new NavigationBar)
{
    connect(m_navigationBar, &NavigationBar::backTapped, this, [this] { popViewController(true); });
}

NavigationController::NavigationController(ViewController* rootViewController, QObject* parent)
    : NavigationController(parent)
{
    if (rootViewController)
        setViewControllers({rootViewController});
}

NavigationController::~NavigationController()
{
    delete m_navigationBar;
}

QList<ViewController*> NavigationController::viewControllers() const
{
    return livePointers(m_stack);
}

ViewController* NavigationController::topViewController() const
{
    const QList<ViewController*> stack = viewControllers();
    return stack.isEmpty() ? nullptr : stack.last();
}

ViewController* NavigationController::visibleViewController() const
{
    if (ViewController* presented = presentedViewController())
        return presented;
    return topViewController();
}

QList<ViewController*> NavigationController::childrenOnScreen() const
{
    if (ViewController* top = topViewController())
        return {top};
    return {};
}

void NavigationController::loadView()
{
    ViewController::loadView();
    view()->addSubview(m_navigationBar);
    m_navigationBar->setHidden(m_navigationBarHidden);
    if (ViewController* top = topViewController())
        showView(top);
    refreshBar();
}

void NavigationController::viewDidLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    m_navigationBar->setFrame(QRectF(0, 0, bounds.width(), NavigationBar::height));
    if (m_transition.isRunning())
        return;
    if (ViewController* top = topViewController(); top && top->isViewLoaded())
        top->view()->setFrame(contentFrame());
}

QRectF NavigationController::contentFrame()
{
    const QRectF bounds = view()->bounds();
    const double top = m_navigationBarHidden ? 0 : NavigationBar::height;
    return QRectF(0, top, bounds.width(), std::max(0.0, bounds.height() - top));
}

QRectF NavigationController::frameForChildView(const ViewController*)
{
    return contentFrame();
}

void NavigationController::showView(ViewController* controller)
{
    View* shown = controller->view();
    if (shown->superview() != view()) {
        const int barIndex = int(view()->subviews().indexOf(m_navigationBar));
        view()->insertSubview(shown, std::max(0, barIndex));
    }
    shown->setFrame(contentFrame());
    shown->setHidden(false);
}

void NavigationController::refreshBar()
{
    const QList<ViewController*> stack = viewControllers();
    ViewController* top = stack.isEmpty() ? nullptr : stack.last();
    std::optional<QString> backTitle;
    if (stack.size() > 1) {
        BarButtonItem* back = stack[stack.size() - 2]->navigationItem()->backBarButtonItem();
        backTitle = back ? back->displayedTitle() : defaultBackTitle;
    }
    m_navigationBar->setItems(top ? top->navigationItem() : nullptr, backTitle);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_navigationBarHidden = hidden;
    m_navigationBar->setHidden(hidden);
    if (isViewLoaded())
        viewDidLayoutSubviews();
}

void NavigationController::pushViewController(ViewController* controller, bool animated)
{
    m_transition.finishNow();
    if (!controller || controller == this || viewControllers().contains(controller))
        return;
    QPointer<ViewController> from = topViewController();
    QPointer<ViewController> to = controller;
    const bool onScreen = isViewLoaded() && isAppearing();
    attachChild(controller);
    m_stack.append(controller);
    if (isViewLoaded())
        controller->view();
    controller->willMoveToParentViewController(this);
    if (onScreen)
        beginTransition(from, controller, animated);
    if (isViewLoaded())
        showView(controller);
    refreshBar();
    slide(from, controller, true, animated, onScreen, [this, to] {
        if (to)
            to->didMoveToParentViewController(this);
    });
}

ViewController* NavigationController::popViewController(bool animated)
{
    m_transition.finishNow();
    const QList<ViewController*> stack = viewControllers();
    if (stack.size() < 2)
        return nullptr;
    const QList<ViewController*> removed = popToViewController(stack[stack.size() - 2], animated);
    return removed.isEmpty() ? nullptr : removed.first();
}

QList<ViewController*> NavigationController::popToRootViewController(bool animated)
{
    m_transition.finishNow();
    const QList<ViewController*> stack = viewControllers();
    if (stack.isEmpty())
        return {};
    return popToViewController(stack.first(), animated);
}

QList<ViewController*> NavigationController::popToViewController(ViewController* controller, bool animated)
{
    m_transition.finishNow();
    const QList<ViewController*> stack = viewControllers();
    const qsizetype index = stack.indexOf(controller);
    if (index < 0 || index == stack.size() - 1)
        return {};
    QList<ViewController*> removed;
    for (qsizetype i = stack.size() - 1; i > index; --i)
        removed.append(stack[i]);
    QPointer<ViewController> from = removed.first();
    QPointer<ViewController> to = controller;
    const bool onScreen = isViewLoaded() && isAppearing();

    for (ViewController* leaving : removed)
        leaving->willMoveToParentViewController(nullptr);
    m_stack = QList<QPointer<ViewController>>(stack.begin(), stack.begin() + index + 1);
    if (onScreen)
        beginTransition(from, controller, animated);
    if (isViewLoaded()) {
        showView(controller);
        for (ViewController* leaving : removed) {
            if (leaving != from && leaving->isViewLoaded())
                leaving->view()->setHidden(true);
        }
        if (from->isViewLoaded())
            from->view()->raise();
        m_navigationBar->raise();
    }
    refreshBar();

    QList<QPointer<ViewController>> leavingScreens(removed.begin(), removed.end());
    slide(from, controller, false, animated, onScreen, [this, leavingScreens] {
        for (const auto& leaving : leavingScreens) {
            if (!leaving)
                continue;
            detachChild(leaving);
            leaving->didMoveToParentViewController(nullptr);
            leaving->deleteLater();
        }
    });
    return removed;
}

void NavigationController::setViewControllers(const QList<ViewController*>& controllers, bool)
{
    m_transition.finishNow();
    const QList<ViewController*> old = viewControllers();
    QPointer<ViewController> oldTop = old.isEmpty() ? nullptr : old.last();
    QPointer<ViewController> newTop = controllers.isEmpty() ? nullptr : controllers.last();
    QList<ViewController*> added;
    QList<ViewController*> removed;
    for (ViewController* controller : controllers) {
        if (controller && !old.contains(controller) && !added.contains(controller))
            added.append(controller);
    }
    for (ViewController* controller : old) {
        if (!controllers.contains(controller))
            removed.append(controller);
    }
    const bool onScreen = isViewLoaded() && isAppearing();

    for (ViewController* controller : removed)
        controller->willMoveToParentViewController(nullptr);
    for (ViewController* controller : added)
        attachChild(controller);
    m_stack.clear();
    for (ViewController* controller : controllers) {
        if (controller && !viewControllers().contains(controller))
            m_stack.append(controller);
    }
    if (isViewLoaded() && newTop)
        newTop->view();
    for (ViewController* controller : added)
        controller->willMoveToParentViewController(this);
    const bool topChanges = oldTop != newTop;
    if (onScreen && topChanges)
        beginTransition(oldTop, newTop, false);
    if (isViewLoaded()) {
        for (ViewController* controller : viewControllers()) {
            if (controller != newTop && controller->isViewLoaded())
                controller->view()->setHidden(true);
        }
        if (newTop)
            showView(newTop);
        if (oldTop && oldTop != newTop && oldTop->isViewLoaded())
            oldTop->view()->setHidden(true);
    }
    refreshBar();
    if (onScreen && topChanges)
        endTransition(oldTop, newTop);
    for (ViewController* controller : added)
        controller->didMoveToParentViewController(this);
    for (ViewController* controller : removed) {
        detachChild(controller);
        controller->didMoveToParentViewController(nullptr);
        controller->deleteLater();
    }
}

void NavigationController::slide(ViewController* from, ViewController* to, bool forward, bool animated,
                                 bool onScreen, std::function<void()> finish)
{
    QPointer<ViewController> leaving = from;
    QPointer<ViewController> arriving = to;
    QPointer<View> fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    QPointer<View> toView = to && to->isViewLoaded() ? to->view() : nullptr;
    const QRectF frame = isViewLoaded() ? contentFrame() : QRectF();
    const double width = frame.width();
    const auto step = [=](double t) {
        // Forward: the new screen comes in from the right over the old one; back: the old one leaves to the right.
        View* moving = forward ? toView.data() : fromView.data();
        View* under = forward ? fromView.data() : toView.data();
        if (moving)
            moving->setFrame(frame.translated(forward ? width * (1 - t) : width * t, 0));
        if (under)
            under->setFrame(frame.translated(-width * underneathShift * (forward ? t : 1 - t), 0));
    };
    const bool slides = animated && onScreen && fromView && toView;
    m_transition.run(slides, slideMilliseconds, step,
                     [this, leaving, arriving, fromView, toView, onScreen, finish = std::move(finish)] {
                         if (isViewLoaded()) {
                             for (View* shown : {fromView.data(), toView.data()}) {
                                 if (shown)
                                     shown->setFrame(contentFrame());
                             }
                         }
                         if (fromView)
                             fromView->setHidden(true);
                         if (onScreen)
                             endTransition(leaving, arriving);
                         finish();
                     });
}

}  // namespace ui
