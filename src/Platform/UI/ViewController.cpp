/*
 * Runs a screen's life: it builds the root view lazily, keeps a tree of child screens, sends
 * appearance callbacks down that tree, runs storyboard segues, and presents or dismisses other
 * screens modally over its window. Push and modal segues make their destination from the
 * storyboard, call prepare, then push or present it. Unwind segues walk back through navigation
 * stacks, containers and presenters to find a screen with the action. Modal presentation reparents
 * the presented root view into this screen's window and animates it with m_presentation. Covered
 * screens get disappear and appear callbacks around it. Resizes reach the controller through event
 * filters on its root view and the presentation host.
 */
#include "Platform/UI/ViewController.h"

#include "Platform/Console.h"
#include "Platform/UI/FocusChain.h"
#include "Platform/UI/InputBlocker.h"
#include "Platform/UI/LivePointers.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Storyboard.h"
#include "Platform/UI/StoryboardSegue.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TabBarItem.h"
#include "Platform/UI/View.h"

#include <QApplication>
#include <QEvent>
#include <QMetaMethod>
#include <QtDebug>

namespace ui {

namespace {
// The duration passed to m_presentation.run, both when presenting and when dismissing.
constexpr int presentationMilliseconds = 300;
}  // namespace

ViewController::ViewController(QObject* parent)
    : QObject(parent)
{
}

ViewController::~ViewController()
{
    // m_view is a QPointer, so a root view already destroyed elsewhere reads as null here and is
    // not deleted twice.
    delete m_view;
}

View* ViewController::view()
{
    // m_loadingView stops re-entry: a loadView override that calls view() before setView gets null
    // back instead of recursing.
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        // A loadView override that set no view still leaves the screen with a plain one.
        if (!m_view)
            setView(new View);
        // Cleared before the storyboard layout and viewDidLoad, so both can call view() and get
        // the finished root.
        m_loadingView = false;
        // The storyboard fills in its scene before viewDidLoad runs, so viewDidLoad sees the
        // laid-out views.
        if (m_storyboard)
            m_storyboard->layOut(*this, m_sceneIdentifier);
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(View* view)
{
    if (m_view == view)
        return;
    // Replacing the root deletes the old one, together with its child widgets.
    delete m_view;
    m_view = view;
    if (!view)
        return;
    // Only an empty frame is replaced: a container's child gets frameForChildView; a screen
    // without a parent gets the main screen's bounds.
    if (view->frame().isEmpty())
        view->setFrame(m_parent ? m_parent->frameForChildView(this) : Screen::main().bounds());
    // The filter lets eventFilter turn the root's Resize events into viewDidLayoutSubviews.
    view->installEventFilter(this);
}

QRectF ViewController::frameForChildView(const ViewController*)
{
    // Calls view(), so this loads the container's own view if it is not loaded yet.
    return view()->bounds();
}

void ViewController::loadView()
{
    auto* root = new View;
    root->setBackgroundColor(Color::white());
    setView(root);
}

void ViewController::setTitle(const QString& title)
{
    // As on the platform, the title is also the navigation item's and the tab bar item's.
    m_title = title;
    // Items that do not exist yet are not made here; they take m_title when navigationItem or
    // tabBarItem first creates them.
    if (m_navigationItem)
        m_navigationItem->setTitle(title);
    if (m_tabBarItem)
        m_tabBarItem->setTitle(title);
    emit titleChanged();
}

NavigationItem* ViewController::navigationItem()
{
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(this);
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

TabBarItem* ViewController::tabBarItem()
{
    if (!m_tabBarItem)
        m_tabBarItem = new TabBarItem(m_title, std::nullopt, 0, this);
    return m_tabBarItem;
}

QList<ViewController*> ViewController::childViewControllers() const
{
    return livePointers(m_children);
}

QList<ViewController*> ViewController::childrenOnScreen() const
{
    QList<ViewController*> shown;
    if (!m_view)
        return shown;
    for (ViewController* child : childViewControllers()) {
        // A child counts only if its view is loaded, sits inside this view's tree and is not
        // hidden. A tab whose view is hidden therefore gets no callbacks.
        if (child->m_view && child->m_view->isDescendantOf(m_view) && !child->m_view->isHidden())
            shown.append(child);
    }
    return shown;
}

void ViewController::addChildViewController(ViewController* child)
{
    // Null, self and an existing child are ignored. A child held by another container first leaves
    // it, and gets didMove(nullptr) there.
    if (!child || child == this || child->m_parent == this)
        return;
    if (child->m_parent)
        child->removeFromParentViewController();
    // willMove is sent before the link is made; didMove is left to the container once it shows the
    // child.
    child->willMoveToParentViewController(this);
    attachChild(child);
}

void ViewController::removeFromParentViewController()
{
    if (!m_parent)
        return;
    // detachChild records this container as m_formerParent before didMove(nullptr) runs.
    m_parent->detachChild(this);
    didMoveToParentViewController(nullptr);
}

void ViewController::attachChild(ViewController* child)
{
    // Same guards as addChildViewController, but no move callbacks are sent.
    if (!child || child == this || child->m_parent == this)
        return;
    if (child->m_parent)
        child->m_parent->detachChild(child);
    child->m_parent = this;
    // QObject parenting makes the child's lifetime follow the container's.
    child->setParent(this);
    m_children.append(child);
}

void ViewController::detachChild(ViewController* child)
{
    if (!child || child->m_parent != this)
        return;
    m_children.removeAll(child);
    child->m_parent = nullptr;
    child->m_formerParent = this;
    // Once detached, the child is no longer deleted with the container, and the caller owns it.
    child->setParent(nullptr);
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a NavigationController finds the one around it, not
    // itself.
    for (ViewController* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        if (auto* navigation = qobject_cast<NavigationController*>(ancestor))
            return navigation;
    }
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        if (auto* tabs = qobject_cast<TabBarController*>(ancestor))
            return tabs;
    }
    return nullptr;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // isAppearing is true for both Appearing and Appeared. So begin(true) on an Appeared screen,
    // or begin(false) on a Disappeared one, does nothing and reaches no children.
    if (appearing == isAppearing())
        return;
    m_appearance = appearing ? Appearance::Appearing : Appearance::Disappearing;
    // Kept for the did-callback that endAppearanceTransition sends later.
    m_pendingAnimated = animated;
    // Loads the view so the callbacks can use it and childrenOnScreen can find the children.
    view();
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    // Parent first: this screen's will-callback runs before any child's.
    for (ViewController* child : childrenOnScreen())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // An end with no begin pending (Appeared or Disappeared) returns without reaching the
    // children.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_pendingAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_pendingAnimated);
    } else {
        return;
    }
    // childrenOnScreen is evaluated again here, after this screen's did-callback.
    for (ViewController* child : childrenOnScreen())
        child->endAppearanceTransition();
}

void ViewController::beginTransition(ViewController* leaving, ViewController* arriving, bool animated)
{
    // A control of a screen that leaves never keeps the focus; the screen that appears gives it (or not) itself.
    if (leaving && leaving->isViewLoaded())
        FocusChain::letGo(leaving->view());
    // Leaving before arriving, so viewWillDisappear of the old screen runs before viewWillAppear
    // of the new one.
    if (leaving)
        leaving->beginAppearanceTransition(false, animated);
    if (arriving)
        arriving->beginAppearanceTransition(true, animated);
}

void ViewController::endTransition(ViewController* leaving, ViewController* arriving)
{
    if (leaving)
        leaving->endAppearanceTransition();
    if (arriving)
        arriving->endAppearanceTransition();
}

bool ViewController::shouldPerformSegue(const QString&, QObject*)
{
    // By default every segue may run.
    return true;
}

void ViewController::prepare(StoryboardSegue&, QObject*)
{
}

void ViewController::triggerSegue(const QString& identifier, QObject* sender)
{
    // Only this path asks shouldPerformSegue; performSegue called directly skips the check.
    if (shouldPerformSegue(identifier, sender))
        performSegue(identifier, sender);
}

void ViewController::performSegue(const QString& identifier, QObject* sender)
{
    // A screen made in code has no storyboard, so each of its segues ends in the warning below.
    const std::optional<Storyboard::Segue> definition =
        m_storyboard ? m_storyboard->segue(m_sceneIdentifier, identifier) : std::nullopt;
    if (!definition) {
        qWarning() << "ui::ViewController: no segue" << identifier << "leaves" << metaObject()->className();
        return;
    }
    // Unwind segues make no destination; they look for an existing screen.
    if (definition->kind == StoryboardSegue::Kind::Unwind) {
        unwind(identifier, definition->unwindAction, sender);
        return;
    }
    // Held as a QPointer so the closure skips a destination that is destroyed before the segue
    // performs.
    QPointer<ViewController> destination = m_storyboard->instantiateViewController(definition->destination);
    if (!destination)
        return;
    const StoryboardSegue::Kind kind = definition->kind;
    StoryboardSegue segue(identifier, kind, this, destination, [this, destination, kind] {
        if (!destination)
            return;
        NavigationController* navigation = navigationController();
        // A NavigationController with no navigation around it pushes onto itself. A push with no
        // navigation at all falls back to a modal presentation.
        if (auto* self = qobject_cast<NavigationController*>(this); self && !navigation)
            navigation = self;
        if (kind == StoryboardSegue::Kind::Push && navigation)
            navigation->pushViewController(destination, true);
        else
            presentViewController(destination, true);
    });
    // prepare runs before perform, so it can configure the destination before it is pushed or
    // presented.
    prepare(segue, sender);
    segue.perform();
}

QList<ViewController*> ViewController::withChildrenOnScreen()
{
    // Depth first, this screen first: A showing B (which shows C) and D gives A, B, C, D.
    QList<ViewController*> found{this};
    for (ViewController* child : childrenOnScreen())
        found.append(child->withChildrenOnScreen());
    return found;
}

ViewController* ViewController::containerOrFormerParent() const
{
    // The live parent wins; m_formerParent only matters once the screen has left its container.
    return m_parent ? m_parent.data() : m_formerParent.data();
}

namespace {

// Whether a screen has the unwind action: a method of that name taking the segue, or nothing.
bool hasAction(const ViewController* controller, const QByteArray& action, int* methodIndex)
{
    const QMetaObject* meta = controller->metaObject();
    // The signature that takes the segue is tried first. methodIndex is written only on success.
    for (const QByteArray& signature : {action + "(ui::StoryboardSegue*)", action + "()"}) {
        const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(signature.constData()));
        if (index >= 0) {
            *methodIndex = index;
            return true;
        }
    }
    return false;
}

}  // namespace

ViewController* ViewController::unwindDestination(const QByteArray& action)
{
    // The way back: the screens below in each navigation stack this screen sits in, the containers around it,
    // and the screens that presented them; each checked with the children it shows.
    int methodIndex = -1;
    ViewController* node = this;
    QList<ViewController*> visited;
    while (node) {
        ViewController* container = node->containerOrFormerParent();
        QList<ViewController*> candidates;
        if (auto* navigation = qobject_cast<NavigationController*>(container)) {
            const QList<ViewController*> stack = navigation->viewControllers();
            // A screen already popped is not in the stack: position becomes the stack size, and
            // every entry is a candidate.
            qsizetype position = stack.indexOf(node);
            if (position < 0)
                position = stack.size();
            // Nearest first. With stack [R, A, B] and this B, the order is A, R, then the
            // navigation controller itself.
            for (qsizetype i = position - 1; i >= 0; --i)
                candidates.append(stack[i]);
            candidates.append(navigation);
        } else if (container) {
            candidates.append(container);
        } else if (ViewController* presenter = node->presentingViewController()) {
            candidates.append(presenter);
            // With no container, the walk goes on from the presenter, so the next round looks at
            // the presenter's container.
            container = presenter;
        }
        for (ViewController* candidate : candidates) {
            for (ViewController* screen : candidate->withChildrenOnScreen()) {
                // This screen is never its own destination, and visited keeps a screen reached by
                // two routes from being checked twice.
                if (screen == this || visited.contains(screen))
                    continue;
                visited.append(screen);
                if (hasAction(screen, action, &methodIndex))
                    return screen;
            }
        }
        node = container;
    }
    return nullptr;
}

void ViewController::unwind(const QString& identifier, const QByteArray& action, QObject* sender)
{
    ViewController* found = unwindDestination(action);
    ViewController* destination = found;
    if (!destination) {
        // No screen has the action: the flow returns to the root of this screen's navigation stack.
        auto* navigation = qobject_cast<NavigationController*>(containerOrFormerParent());
        if (!navigation)
            navigation = navigationController();
        if (navigation && !navigation->viewControllers().isEmpty())
            destination = navigation->viewControllers().first();
    }
    if (!destination) {
        qWarning() << "ui::ViewController: unwind" << identifier << "finds no way back";
        return;
    }
    // QPointers, so a target gone before perform makes the closure return.
    QPointer<ViewController> target = destination;
    QPointer<ViewController> source = this;
    StoryboardSegue segue(identifier, StoryboardSegue::Kind::Unwind, this, destination, [target, source] {
        if (!target)
            return;
        const auto containmentRoot = [](ViewController* controller) {
            while (controller->m_parent)
                controller = controller->m_parent;
            return controller;
        };
        // Dismiss the presentations on the way from the source, up to the destination's side.
        ViewController* destinationRoot = containmentRoot(target);
        ViewController* outermostPresenter = nullptr;
        // Climbs from presenter to presenter until the destination's tree is reached. If N
        // presents M and M presents P, a source inside P gives M, then N, and N dismisses.
        // finishDismissal first takes P down without animation.
        for (ViewController* node = source; node;) {
            ViewController* root = containmentRoot(node);
            if (root == destinationRoot)
                break;
            node = root->presentingViewController();
            if (node)
                outermostPresenter = node;
        }
        if (outermostPresenter)
            outermostPresenter->dismissViewController(true);
        // Then pop the destination's stack back to it.
        ViewController* entry = target;
        // Climbs to the ancestor that sits directly in a NavigationController; without one,
        // nothing is popped.
        while (entry->m_parent && !qobject_cast<NavigationController*>(entry->m_parent.data()))
            entry = entry->m_parent;
        if (auto* navigation = qobject_cast<NavigationController*>(entry->m_parent.data()))
            navigation->popToViewController(entry, true);
    });
    prepare(segue, sender);
    if (found) {
        int methodIndex = -1;
        // hasAction runs again only to recover the method index for found.
        hasAction(found, action, &methodIndex);
        const QMetaMethod method = found->metaObject()->method(methodIndex);
        // DirectConnection makes the call synchronous, so the segue on this stack frame is still
        // alive while the action runs.
        if (method.parameterCount() == 1)
            method.invoke(found, Qt::DirectConnection, Q_ARG(ui::StoryboardSegue*, &segue));
        else
            method.invoke(found, Qt::DirectConnection);
    }
    segue.perform();
}

bool ViewController::dropsWhileInputIsHeld(ViewController* controller, const QString& shown)
{
    if (!InputBlocker::isHolding())
        return false;
    // A second tap that got through, or code that shows a screen while another moves: the platform drops it too.
    platform::console(QStringLiteral("warning: %1 is not %2 while a transition runs")
                          .arg(QString::fromLatin1(controller->metaObject()->className()), shown));
    // A dropped screen with no QObject parent would be owned by nothing, so it is deleted later. A
    // screen that has a parent is left to that parent.
    if (!controller->parent())
        controller->deleteLater();
    return true;
}

void ViewController::presentViewController(ViewController* controller, bool animated,
                                           std::function<void()> completion)
{
    if (!controller || controller == this)
        return;
    if (m_presented) {
        qWarning("ui::ViewController: a screen that already presents another cannot present %s",
                 controller->metaObject()->className());
        return;
    }
    if (dropsWhileInputIsHeld(controller, QStringLiteral("presented")))
        return;
    // A transition of this screen still running is completed at once before the new one starts.
    m_presentation.finishNow();
    QWidget* host = view()->window();
    m_presented = controller;
    controller->m_presenting = this;
    // The presenter owns the presented screen until finishDismissal deletes it.
    controller->setParent(this);
    m_presentationHost = host;
    // Saved before keepWithin moves the keys, so dismissal can give focus back.
    m_focusBeforePresentation = QApplication::focusWidget();
    // The keys go to the presented screen, not to what it covers.
    FocusChain::keepWithin(controller->view());
    // Resizes of the window then reach layoutPresentedView through eventFilter.
    host->installEventFilter(this);

    View* presentedView = controller->view();
    // Reparented into the window, so the presented view covers it whole rather than only this
    // screen's view.
    presentedView->setParent(host);
    layoutPresentedView();
    presentedView->show();
    presentedView->raise();

    // Only a full-screen presentation over a screen that is on screen makes that screen disappear.
    // OverFullScreen leaves it appearing.
    const bool covers = controller->modalPresentationStyle() == ModalPresentationStyle::FullScreen && isAppearing();
    // Tells the later dismissal whether this screen must appear again.
    m_coveredByPresentation = covers;
    QPointer<ViewController> presented = controller;
    beginTransition(covers ? this : nullptr, controller, animated);
    // The presented screen may dismiss itself as it appears (an alert answered ahead of time).
    m_presentation.run(animated, presentationMilliseconds, slideStep(presented, true),
                       [this, presented, covers, completion = std::move(completion)] {
                           // Resets the frame to the full host, removing any offset the slide
                           // left.
                           layoutPresentedView();
                           endTransition(covers ? this : nullptr, presented);
                           if (completion)
                               completion();
                       });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    // With nothing presented, the call passes to the presenter, which dismisses this screen; with
    // neither, nothing happens.
    if (m_presented)
        finishDismissal(animated, completion);
    else if (m_presenting)
        m_presenting->dismissViewController(animated, std::move(completion));
}

void ViewController::finishDismissal(bool animated, const std::function<void()>& completion)
{
    // A dismissal already under way ends first, and leaves nothing more to dismiss.
    if (m_presentation.isRunning()) {
        m_presentation.finishNow();
        if (!m_presented)
            return;
    }
    QPointer<ViewController> presented = m_presented;
    // A presentation nested inside the presented screen is taken down first, without animation.
    if (presented->m_presented)
        presented->finishDismissal(false, {});
    const bool uncovers = m_coveredByPresentation;
    m_coveredByPresentation = false;
    // The presented screen leaves; this screen gets appear callbacks only if it was covered.
    beginTransition(presented, uncovers ? this : nullptr, animated);
    m_presentation.run(animated, presentationMilliseconds, slideStep(presented, false),
                       [this, presented, uncovers, completion] {
                           endTransition(presented, uncovers ? this : nullptr);
                           // Links and the host filter are cleared only after the transition ends,
                           // so a second dismissal meanwhile still finds m_presented.
                           m_presented = nullptr;
                           if (m_presentationHost)
                               m_presentationHost->removeEventFilter(this);
                           m_presentationHost = nullptr;
                           if (presented) {
                               presented->m_presenting = nullptr;
                               if (presented->m_view)
                                   presented->m_view->hide();
                               presented->deleteLater();
                           }
                           // Focus goes back only if the old widget still exists and is visible.
                           if (m_focusBeforePresentation && m_focusBeforePresentation->isVisible())
                               m_focusBeforePresentation->setFocus(Qt::PopupFocusReason);
                           m_focusBeforePresentation = nullptr;
                           if (completion)
                               completion();
                       });
}

std::function<void(double)> ViewController::slideStep(const QPointer<ViewController>& presented, bool appearing)
{
    // A full-screen one rises from the bottom edge and falls back to it; one laid over (an alert) shows at once,
    // and input waits for it all the same.
    return [this, presented, appearing](double t) {
        // Anything but a full-screen presentation returns at once and does not move.
        if (!presented || !presented->m_view || !m_presentationHost
            || presented->modalPresentationStyle() != ModalPresentationStyle::FullScreen)
            return;
        const QSizeF size(m_presentationHost->size());
        // With the host 800 high and t 0.25 while appearing, lowered is 0.75, so the view's top
        // sits at 600. The view rises to 0 as t reaches 1.
        const double lowered = appearing ? 1 - t : t;
        presented->m_view->setFrame(QRectF(QPointF(0, size.height() * lowered), size));
    };
}

void ViewController::layoutPresentedView()
{
    // Does nothing unless a presentation, its host and its view all still exist.
    if (m_presented && m_presentationHost && m_presented->m_view)
        m_presented->m_view->setFrame(QRectF(QPointF(0, 0), QSizeF(m_presentationHost->size())));
}

bool ViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_view)
            viewDidLayoutSubviews();
        else if (watched == m_presentationHost)
            layoutPresentedView();
    }
    // The base result is returned, so the resize still reaches the watched widget.
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
