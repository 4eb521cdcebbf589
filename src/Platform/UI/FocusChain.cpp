#include "Platform/UI/FocusChain.h"

#include <QWidget>

namespace ui {

namespace {

QWidget* topScreen(QWidget* window)
{
    const QObjectList& children = window->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (child && child->isVisible() && child->geometry().contains(window->rect()))
            return child;
    }
    return window;
}

bool takesTab(QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && !widget->focusProxy()
           && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

}  // namespace

bool FocusChain::moveFocus(QWidget* from, bool next)
{
    // The chain goes on from the input that holds the focus, which may be the one `from` stands for.
    if (QWidget* focused = from->window()->focusWidget(); focused && (focused == from || from->isAncestorOf(focused)))
        from = focused;
    QWidget* scope = topScreen(from->window());
    for (QWidget* widget = next ? from->nextInFocusChain() : from->previousInFocusChain(); widget != from;
         widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain()) {
        if ((widget == scope || scope->isAncestorOf(widget)) && takesTab(widget)) {
            widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

}  // namespace ui
