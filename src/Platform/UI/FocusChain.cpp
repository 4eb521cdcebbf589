#include "Platform/UI/FocusChain.h"

#include "Platform/UI/NavigationBar.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

bool takesTab(QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && !widget->focusProxy()
           && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool isInNavigationBar(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const NavigationBar*>(w))
            return true;
    }
    return false;
}

// Reading order: rows top to bottom, then left to right; rows made later still come where they show.
bool readsBefore(QWidget* a, QWidget* b)
{
    const QPoint at = a->mapTo(a->window(), QPoint(0, 0));
    const QPoint bt = b->mapTo(b->window(), QPoint(0, 0));
    return at.y() != bt.y() ? at.y() < bt.y() : at.x() < bt.x();
}

}  // namespace

bool FocusChain::moveFocus(QWidget* from, bool next)
{
    // The chain goes on from the input that holds the focus, which may be the one `from` stands for.
    if (QWidget* focused = from->window()->focusWidget(); focused && (focused == from || from->isAncestorOf(focused)))
        from = focused;
    QWidget* scope = topScreen(from->window());
    QList<QWidget*> inputs;
    for (QWidget* widget : scope->findChildren<QWidget*>()) {
        if (widget != from && takesTab(widget))
            inputs.append(widget);
    }
    if (inputs.isEmpty())
        return false;
    std::stable_sort(inputs.begin(), inputs.end(), readsBefore);
    // The place `from` would have among them.
    const auto after = std::upper_bound(inputs.begin(), inputs.end(), from, readsBefore);
    const auto before = std::lower_bound(inputs.begin(), inputs.end(), from, readsBefore);
    const bool inside = from == scope || scope->isAncestorOf(from);
    QWidget* target = nullptr;
    if (!inside && next) {
        // From nowhere (a screen that has just appeared), Tab starts in the screen's content, not on the bar.
        const auto content = std::find_if(inputs.begin(), inputs.end(),
                                          [](const QWidget* input) { return !isInNavigationBar(input); });
        target = content != inputs.end() ? *content : inputs.first();
    } else if (!inside)
        target = inputs.last();
    else if (next)
        target = after == inputs.end() ? inputs.first() : *after;
    else
        target = before == inputs.begin() ? inputs.last() : *(before - 1);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QWidget* FocusChain::topScreen(QWidget* window)
{
    const QObjectList& children = window->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (child && child->isVisible() && child->geometry().contains(window->rect()))
            return child;
    }
    return window;
}

void FocusChain::letGo(QWidget* leaving)
{
    QWidget* focused = QApplication::focusWidget();
    if (leaving && focused && (focused == leaving || leaving->isAncestorOf(focused)))
        focused->clearFocus();
}

void FocusChain::keepWithin(QWidget* kept)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && !(kept && (focused == kept || kept->isAncestorOf(focused))))
        focused->clearFocus();
}

}  // namespace ui
