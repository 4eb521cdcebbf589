#include "Platform/UI/InputBlocker.h"

#include <QCoreApplication>
#include <QEvent>

namespace ui {

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

}  // namespace

InputBlocker& InputBlocker::shared()
{
    static InputBlocker* blocker = new InputBlocker;
    return *blocker;
}

void InputBlocker::hold()
{
    InputBlocker& blocker = shared();
    ++blocker.m_holds;
    // Filters installed later run first; installing again puts this one ahead of every other (a page swipe).
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(&blocker);
}

void InputBlocker::release()
{
    InputBlocker& blocker = shared();
    if (blocker.m_holds > 0)
        --blocker.m_holds;
}

bool InputBlocker::isHolding()
{
    return shared().m_holds > 0;
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    if (m_holds == 0)
        return false;
    // Shortcuts go to their own objects; everything else is stopped at the widget, after the window has kept
    // its track of the buttons, so that the next click after the hold goes where it is made.
    if (event->type() == QEvent::Shortcut)
        return true;
    return watched->isWidgetType() && isInput(event->type());
}

}  // namespace ui
