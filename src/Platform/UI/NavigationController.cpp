/*
 * Keeps a stack of child screens under a navigation bar and moves between them. Push, pop and
 * replace change m_stack and the bar straight away, then hand the visual move to slide, which
 * schedules it on m_transition. The arrive, setUp and finish callbacks passed to slide carry the
 * parent-move notifications, the placing of views and the release of popped screens. Appearance
 * transitions begin and end only when the controller's view is loaded and appearing. Each stack
 * change first calls m_transition.finishNow(), before it reads the current top.
 */
#include "Platform/UI/NavigationController.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/LivePointers.h"
#include "Platform/UI/NavigationItem.h"

#include <memory>

namespace ui {

namespace {

// Duration given to m_transition.schedule for every animated push or pop.
constexpr int slideMilliseconds = 350;
// How far the screen underneath moves while the top one slides, as a share of the width.
constexpr double underneathShift = 0.3;
// Title of the back button when the screen below the top has no backBarButtonItem of its own.
const QString defaultBackTitle = QStringLiteral("Back");

}  // namespace

NavigationController::NavigationController(QObject* parent)
    : ViewController(parent)
    , m_navigationBar(new NavigationBar)
{
    // The bar's back button pops one screen, animated. The connection uses this as its context, so
    // the lambda stops firing once the controller is gone.
    connect(m_navigationBar, &NavigationBar::backTapped, this, [this] { popViewController(true); });
}

NavigationController::NavigationController(ViewController* rootViewController, QObject* parent)
    : NavigationController(parent)
{
    // A null root leaves the stack empty rather than holding a null entry.
    if (rootViewController)
        setViewControllers({rootViewController});
}

NavigationController::~NavigationController()
{
    // The bar is created without a parent and is only added to the view in loadView, so it is
    // deleted here. m_navigationBar is a QPointer, so if the bar was already destroyed this
    // deletes null.
    delete m_navigationBar;
}

QList<ViewController*> NavigationController::viewControllers() const
{
    // m_stack holds QPointers, so an entry whose controller has been destroyed reads as null
    // there.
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
    // Only the top screen counts as on screen. The screens below stay children, but their views
    // are hidden.
    if (ViewController* top = topViewController())
        return {top};
    return {};
}

void NavigationController::loadView()
{
    ViewController::loadView();
    // The bar is added before any screen's view, so showView can insert screens beneath it and the
    // bar stays on top.
    view()->addSubview(m_navigationBar);
    m_navigationBar->setHidden(m_navigationBarHidden);
    if (ViewController* top = topViewController())
        showView(top);
    // The bar picks up the top item even when the stack was set before the view existed.
    refreshBar();
}

void NavigationController::viewDidLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    // The bar always spans the full width at the top and is 20 + 44 = 64 points tall.
    m_navigationBar->setFrame(QRectF(0, 0, bounds.width(), NavigationBar::height));
    // While a slide runs, its step function owns the screens' frames. Resetting them here would
    // make the slide jump.
    if (m_transition.isRunning())
        return;
    if (ViewController* top = topViewController(); top && top->isViewLoaded())
        top->view()->setFrame(contentFrame());
}

QRectF NavigationController::contentFrame()
{
    const QRectF bounds = view()->bounds();
    // With the bar hidden the content starts at the top. For example, a 320x480 view gives (0, 64,
    // 320, 416), or (0, 0, 320, 480) with the bar hidden. The height is clamped at zero for views
    // shorter than the bar.
    const double top = m_navigationBarHidden ? 0 : NavigationBar::height;
    return QRectF(0, top, bounds.width(), std::max(0.0, bounds.height() - top));
}

QRectF NavigationController::frameForChildView(const ViewController*)
{
    // Every child gets the same content frame, whichever child asks.
    return contentFrame();
}

void NavigationController::showView(ViewController* controller)
{
    View* shown = controller->view();
    // A view not yet under ours is inserted at the bar's index, so it lands just below the bar. If
    // the bar is not a subview, indexOf gives -1 and the view goes in at index 0.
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
    // The back title comes from the screen below the top: that screen's backBarButtonItem's
    // displayed title, or defaultBackTitle when it has none. With one screen or none, backTitle
    // stays empty and the bar shows no back button.
    if (stack.size() > 1) {
        BarButtonItem* back = stack[stack.size() - 2]->navigationItem()->backBarButtonItem();
        backTitle = back ? back->displayedTitle() : defaultBackTitle;
    }
    m_navigationBar->setItems(top ? top->navigationItem() : nullptr, backTitle);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    // The animated flag is ignored, so the change is immediate. Running layout again moves the top
    // screen into the new content frame.
    m_navigationBarHidden = hidden;
    m_navigationBar->setHidden(hidden);
    if (isViewLoaded())
        viewDidLayoutSubviews();
}

void NavigationController::pushViewController(ViewController* controller, bool animated)
{
    // Null, the controller itself and a screen already on the stack are ignored, so each screen is
    // on the stack at most once.
    if (!controller || controller == this || viewControllers().contains(controller))
        return;
    if (dropsWhileInputIsHeld(controller, QStringLiteral("pushed")))
        return;
    // Any pending slide is finished first, so from is the top that is really current.
    m_transition.finishNow();
    QPointer<ViewController> from = topViewController();
    QPointer<ViewController> to = controller;
    attachChild(controller);
    m_stack.append(controller);
    // The bar is refreshed before the slide, so it already shows the new top item while the
    // screens are still moving.
    refreshBar();
    slide(
        from, controller, true, animated,
        [this, to] {
            // Loaded as it starts to move, so that it is laid out once it shows, after it has heard it will.
            if (!to)
                return;
            // to's view is created only if ours exists. Otherwise loadView shows the top screen
            // later.
            if (isViewLoaded())
                to->view();
            to->willMoveToParentViewController(this);
        },
        [this, to] {
            // setUp places to's view below the bar, in the content frame, before any step runs.
            if (to)
                showView(to);
        },
        [this, to] {
            // Runs after the slide ends, so didMove comes after the appearance transition has
            // ended.
            if (to)
                to->didMoveToParentViewController(this);
        });
}

ViewController* NavigationController::popViewController(bool animated)
{
    const QList<ViewController*> stack = viewControllers();
    // With fewer than two screens there is nothing to pop, and the root stays.
    if (stack.size() < 2)
        return nullptr;
    const QList<ViewController*> removed = popToViewController(stack[stack.size() - 2], animated);
    // popToViewController lists the removed screens top first, so first() is the screen that was
    // on top.
    return removed.isEmpty() ? nullptr : removed.first();
}

QList<ViewController*> NavigationController::popToRootViewController(bool animated)
{
    const QList<ViewController*> stack = viewControllers();
    if (stack.isEmpty())
        return {};
    return popToViewController(stack.first(), animated);
}

QList<ViewController*> NavigationController::popToViewController(ViewController* controller, bool animated)
{
    const QList<ViewController*> stack = viewControllers();
    const qsizetype index = stack.indexOf(controller);
    // Nothing happens when controller is not on the stack or is already the top.
    if (index < 0 || index == stack.size() - 1)
        return {};
    m_transition.finishNow();
    QList<ViewController*> removed;
    // removed runs from the top down. For a stack [A, B, C, D] and controller B, removed is [D, C]
    // and from is D.
    for (qsizetype i = stack.size() - 1; i > index; --i)
        removed.append(stack[i]);
    QPointer<ViewController> from = removed.first();
    QPointer<ViewController> to = controller;

    // Each leaving screen hears willMove in top-down order, before the stack is cut.
    for (ViewController* leaving : removed)
        leaving->willMoveToParentViewController(nullptr);
    // Keeps entries 0 through index. For index 1 in [A, B, C, D] that leaves [A, B].
    m_stack = QList<QPointer<ViewController>>(stack.begin(), stack.begin() + index + 1);
    refreshBar();

    // QPointer copies let the later callbacks skip any screen destroyed in the meantime.
    QList<QPointer<ViewController>> leavingScreens(removed.begin(), removed.end());
    slide(
        from, controller, false, animated, {},
        [this, from, to, leavingScreens] {
            // to is shown under the bar. Every leaving screen other than from is hidden at once,
            // so only from slides out over to. from is then raised above to, and the bar is raised
            // above both.
            if (to)
                showView(to);
            for (const auto& leaving : leavingScreens) {
                if (leaving && leaving != from && leaving->isViewLoaded())
                    leaving->view()->setHidden(true);
            }
            if (from && from->isViewLoaded())
                from->view()->raise();
            m_navigationBar->raise();
        },
        [this, leavingScreens] {
            for (const auto& leaving : leavingScreens) {
                if (!leaving)
                    continue;
                // After the slide, each popped screen is detached, told it has no parent and
                // deleted through deleteLater. The pointers handed back to the caller therefore
                // stay usable until the event loop deletes them.
                detachChild(leaving);
                leaving->didMoveToParentViewController(nullptr);
                leaving->deleteLater();
            }
        });
    return removed;
}

void NavigationController::setViewControllers(const QList<ViewController*>& controllers, bool)
{
    // The animated flag is ignored, so the swap is immediate.
    m_transition.finishNow();
    const QList<ViewController*> old = viewControllers();
    QPointer<ViewController> oldTop = old.isEmpty() ? nullptr : old.last();
    QPointer<ViewController> newTop = controllers.isEmpty() ? nullptr : controllers.last();
    QList<ViewController*> added;
    QList<ViewController*> removed;
    // added skips nulls, screens already on the stack and repeats within controllers.
    for (ViewController* controller : controllers) {
        if (controller && !old.contains(controller) && !added.contains(controller))
            added.append(controller);
    }
    for (ViewController* controller : old) {
        if (!controllers.contains(controller))
            removed.append(controller);
    }
    // Whether we are on screen is judged before anything changes.
    const bool onScreen = isViewLoaded() && isAppearing();

    for (ViewController* controller : removed)
        controller->willMoveToParentViewController(nullptr);
    for (ViewController* controller : added)
        attachChild(controller);
    m_stack.clear();
    // The stack is rebuilt, skipping nulls and repeats. viewControllers() is read again on each
    // pass, so a controller listed twice keeps only its first position.
    for (ViewController* controller : controllers) {
        if (controller && !viewControllers().contains(controller))
            m_stack.append(controller);
    }
    // Asking for newTop's view while ours is loaded creates it before willMove and before the
    // appearance transition begins.
    if (isViewLoaded() && newTop)
        newTop->view();
    for (ViewController* controller : added)
        controller->willMoveToParentViewController(this);
    // Appearance callbacks run only when the top changes. For example, replacing [A, B] with [C,
    // B] keeps B on top and begins no transition.
    const bool topChanges = oldTop != newTop;
    if (onScreen && topChanges)
        beginTransition(oldTop, newTop, false);
    if (isViewLoaded()) {
        // Every screen but the new top is hidden, then the top is shown. oldTop is hidden
        // separately because a removed old top is no longer in viewControllers().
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
    // Added screens finish their move first. Removed ones are then detached, told they have no
    // parent and deleted later.
    for (ViewController* controller : added)
        controller->didMoveToParentViewController(this);
    for (ViewController* controller : removed) {
        detachChild(controller);
        controller->didMoveToParentViewController(nullptr);
        controller->deleteLater();
    }
}

void NavigationController::slide(ViewController* from, ViewController* to, bool forward, bool animated,
                                 std::function<void()> arrive, std::function<void()> setUp,
                                 std::function<void()> finish)
{
    QPointer<ViewController> leaving = from;
    QPointer<ViewController> arriving = to;
    // Shared by both callbacks: the start decides whether the stack is on screen, and the end
    // reads the same value. endTransition therefore runs only after a beginTransition.
    auto onScreen = std::make_shared<bool>(false);
    const auto loadedView = [](ViewController* controller) -> View* {
        return controller && controller->isViewLoaded() ? controller->view() : nullptr;
    };
    m_transition.schedule(
        animated, slideMilliseconds,
        [this, leaving, arriving, forward, animated, onScreen, loadedView, arrive = std::move(arrive),
         setUp = std::move(setUp)]() -> std::function<void(double)> {
            if (arrive)
                arrive();
            *onScreen = isViewLoaded() && isAppearing();
            if (*onScreen)
                beginTransition(leaving, arriving, animated);
            // Without our view there is nothing to place, so setUp is skipped and no step function
            // is given.
            if (!isViewLoaded())
                return {};
            setUp();
            QPointer<View> fromView = loadedView(leaving);
            QPointer<View> toView = loadedView(arriving);
            // A slide needs animation, being on screen and both views. Without all of them, no
            // step function is given and the views are only put in place by the end callback.
            if (!animated || !*onScreen || !fromView || !toView)
                return {};
            const QRectF frame = contentFrame();
            const double width = frame.width();
            // At t = 0 going forward, the new screen sits one width to the right and the old one
            // at 0. For a width of 320 and t = 0.5, the new screen is at x 160 and the old one at
            // x -48. Going back mirrors this, with from leaving to the right.
            return [=](double t) {
                // Forward: the new screen comes in from the right over the old one; back: the old one leaves to
                // the right.
                View* moving = forward ? toView.data() : fromView.data();
                View* under = forward ? fromView.data() : toView.data();
                if (moving)
                    moving->setFrame(frame.translated(forward ? width * (1 - t) : width * t, 0));
                if (under)
                    under->setFrame(frame.translated(-width * underneathShift * (forward ? t : 1 - t), 0));
            };
        },
        [this, leaving, arriving, onScreen, loadedView, finish = std::move(finish)] {
            // Both views snap back to the content frame, undoing any shift, then from's view is
            // hidden. finish runs even when our view is not loaded.
            View* fromView = loadedView(leaving);
            if (isViewLoaded()) {
                for (View* shown : {fromView, loadedView(arriving)}) {
                    if (shown)
                        shown->setFrame(contentFrame());
                }
                if (fromView)
                    fromView->setHidden(true);
            }
            if (*onScreen)
                endTransition(leaving, arriving);
            finish();
        });
}

}  // namespace ui
