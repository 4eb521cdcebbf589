/*
 * Keeps a list of child screens and one selected index, mirrored into the tab bar's items and
 * selection. Only the selected child's view is shown in the controller's view, with the bar raised
 * along the bottom edge. setViewControllers replaces the children: it retires those not kept,
 * adopts new ones and resets the selection to the first tab. setSelectedIndex, also reached from
 * taps on the bar and from the keyboard shortcuts, moves the selection. Both make appearance calls
 * only while the view is loaded and appearing, then let showSelected hide the other tabs and lay
 * out; the bar's own shows and hides come back through eventFilter.
 */
#include "Platform/UI/TabBarController.h"

#include "Platform/UI/FocusChain.h"
#include "Platform/UI/LivePointers.h"
#include "Platform/UI/TabBarItem.h"

#include <QEvent>
#include <QShortcut>

namespace ui {

TabBarController::TabBarController(QObject* parent)
    : ViewController(parent)
    , m_tabBar(new TabBar)
{
    // Watching the bar lets eventFilter re-lay the selected screen whenever the bar is shown or
    // hidden.
    m_tabBar->installEventFilter(this);
    // A tap on the already selected item reaches setSelectedIndex too, which ignores it.
    connect(m_tabBar, &TabBar::itemTapped, this, &TabBarController::setSelectedIndex);
}

TabBarController::~TabBarController()
{
    delete m_tabBar;
}

QList<ViewController*> TabBarController::viewControllers() const
{
    return livePointers(m_tabs);
}

ViewController* TabBarController::selectedViewController() const
{
    const QList<ViewController*> tabs = viewControllers();
    // -1 or an index past the live tabs gives null.
    return m_selectedIndex >= 0 && m_selectedIndex < tabs.size() ? tabs[m_selectedIndex] : nullptr;
}

QList<ViewController*> TabBarController::childrenOnScreen() const
{
    if (ViewController* selected = selectedViewController())
        return {selected};
    return {};
}

void TabBarController::setViewControllers(const QList<ViewController*>& controllers)
{
    const bool onScreen = isViewLoaded() && isAppearing();
    // Held as a QPointer because the old selection may be one of the controllers scheduled for
    // deletion below.
    QPointer<ViewController> oldSelected = selectedViewController();
    if (onScreen && oldSelected)
        oldSelected->beginAppearanceTransition(false, false);
    const QList<ViewController*> old = viewControllers();
    // Leaving controllers are told and hidden first, but removed only after the old selection's
    // disappearance has ended.
    for (ViewController* controller : old) {
        if (controllers.contains(controller))
            continue;
        controller->willMoveToParentViewController(nullptr);
        if (controller->isViewLoaded())
            controller->view()->setHidden(true);
    }
    m_tabs.clear();
    QList<TabBarItem*> items;
    for (ViewController* controller : controllers) {
        // Null entries are skipped, so tab indices count only the non-null controllers.
        if (!controller)
            continue;
        m_tabs.append(controller);
        items.append(controller->tabBarItem());
        if (!old.contains(controller)) {
            addChildViewController(controller);
            controller->didMoveToParentViewController(this);
        }
    }
    m_tabBar->setItems(items);
    // The selection goes back to the first tab even when the old selected screen is kept.
    m_selectedIndex = m_tabs.isEmpty() ? -1 : 0;
    m_tabBar->setSelectedIndex(m_selectedIndex);
    if (onScreen && oldSelected)
        oldSelected->endAppearanceTransition();
    for (ViewController* controller : old) {
        if (controllers.contains(controller))
            continue;
        controller->removeFromParentViewController();
        // A controller dropped from the tabs is deleted, not handed back.
        controller->deleteLater();
    }
    if (isViewLoaded())
        showSelected();
    // The new selected tab appears at once, with no animation.
    if (onScreen) {
        if (ViewController* selected = selectedViewController()) {
            selected->beginAppearanceTransition(true, false);
            selected->endAppearanceTransition();
        }
    }
}

void TabBarController::setSelectedIndex(int index)
{
    const QList<ViewController*> tabs = viewControllers();
    // With three tabs and tab 1 selected, indices 1, 3 and -1 change nothing.
    if (index < 0 || index >= tabs.size() || index == m_selectedIndex)
        return;
    QPointer<ViewController> from = selectedViewController();
    QPointer<ViewController> to = tabs[index];
    const bool onScreen = isViewLoaded() && isAppearing();
    m_selectedIndex = index;
    m_tabBar->setSelectedIndex(index);
    // Calling view() here loads the destination's view, if it isn't yet, before the transition
    // begins.
    if (isViewLoaded())
        to->view();
    if (onScreen)
        beginTransition(from, to, false);
    if (isViewLoaded())
        showSelected();
    if (onScreen)
        endTransition(from, to);
}

void TabBarController::loadView()
{
    ViewController::loadView();
    view()->addSubview(m_tabBar);
    const struct {
        QKeySequence keys;
        int step;
    } switches[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        // Also what Ctrl+Shift+Tab comes as (Backtab): the shortcut map matches that to Shift+Tab.
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& s : switches) {
        const int step = s.step;
        // Window-wide shortcuts fire wherever the focus is in the window; selectNeighbourTab
        // decides whether the tabs are what shows.
        new QShortcut(s.keys, view(), this, [this, step] { selectNeighbourTab(step); }, Qt::WindowShortcut);
    }
    showSelected();
}

void TabBarController::selectNeighbourTab(int step)
{
    // Not under a screen presented over the tabs, nor on a pushed one that hides the bar.
    QWidget* top = FocusChain::topScreen(view()->window());
    if (!m_tabBar->isVisible() || !(top == view() || top->isAncestorOf(view())))
        return;
    const auto count = int(viewControllers().size());
    // Wraps around: with 3 tabs, step -1 from tab 0 gives (0 - 1 + 3) % 3 = 2, and step 1 from tab
    // 2 gives 0.
    if (count > 0)
        setSelectedIndex((m_selectedIndex + step + count) % count);
}

void TabBarController::showSelected()
{
    ViewController* selected = selectedViewController();
    for (ViewController* controller : viewControllers()) {
        if (controller != selected && controller->isViewLoaded())
            controller->view()->setHidden(true);
    }
    if (selected) {
        View* shown = selected->view();
        if (shown->superview() != view())
            view()->insertSubview(shown, 0);
        shown->setHidden(false);
    }
    viewDidLayoutSubviews();
}

void TabBarController::viewDidLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    // Pinned to the bottom: in a 320 by 480 view the bar's frame is (0, 431, 320, 49).
    m_tabBar->setFrame(QRectF(0, bounds.height() - TabBar::height, bounds.width(), TabBar::height));
    m_tabBar->raise();
    if (ViewController* selected = selectedViewController(); selected && selected->isViewLoaded())
        selected->view()->setFrame(frameForChildView(selected));
}

QRectF TabBarController::frameForChildView(const ViewController*)
{
    // A hidden tab bar leaves its space to the selected screen.
    const QRectF bounds = view()->bounds();
    // With a 480 high view, 431 while the bar shows and 480 while it is hidden; a view shorter
    // than the bar gives 0.
    const double contentHeight = bounds.height() - (m_tabBar->isHidden() ? 0 : TabBar::height);
    return QRectF(0, 0, bounds.width(), std::max(0.0, contentHeight));
}

bool TabBarController::eventFilter(QObject* watched, QEvent* event)
{
    // The tab bar hides as it is destroyed, when it is a TabBar no more: only a whole one is compared.
    if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) && isViewLoaded()
        && qobject_cast<TabBar*>(watched) && watched == m_tabBar)
        viewDidLayoutSubviews();
    return ViewController::eventFilter(watched, event);
}

}  // namespace ui
