#include "Platform/UI/InputBlocker.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

namespace {

bool isPointerInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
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

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease;
}

// An input that takes typing.
bool isTextInput(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

bool isFocusedTextInput(QObject* watched)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget == widget->window()->focusWidget() && isTextInput(widget);
}

// Keys that leave the input or answer what it belongs to, which must not act on a screen still moving.
bool movesOn(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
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
    if (blocker.m_holds > 0 && --blocker.m_holds == 0)
        blocker.deliverWaitingKeys();
}

bool InputBlocker::isHolding()
{
    return shared().m_holds > 0;
}

void InputBlocker::deliverWaitingKeys()
{
    // Once the event loop has run what the end of the hold does (the screen that appears takes the focus), and
    // before any key typed later.
    if (!m_waitingKeys.empty())
        QMetaObject::invokeMethod(this, &InputBlocker::sendWaitingKeys, Qt::QueuedConnection);
}

void InputBlocker::sendWaitingKeys()
{
    // A hold that began meanwhile keeps them waiting until it ends; a key sent here that starts one makes the
    // keys after it wait again, behind it.
    if (m_holds > 0)
        return;
    for (WaitingKey& waiting : std::exchange(m_waitingKeys, {})) {
        // To the text input that has the focus now, else to the one it was typed into; a key typed into no
        // input is kept back like a tap.
        QWidget* focused = QApplication::focusWidget();
        QObject* target = nullptr;
        if (focused && isTextInput(focused))
            target = focused;
        else if (waiting.typedIntoInput)
            target = waiting.target.data();
        if (target)
            QCoreApplication::sendEvent(target, waiting.event.get());
    }
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    if (m_holds == 0)
        return false;
    // Shortcuts go to their own objects; everything else is stopped at the widget, after the window has kept
    // its track of the buttons, so that the next click after the hold goes where it is made.
    if (event->type() == QEvent::Shortcut)
        return true;
    if (!watched->isWidgetType())
        return false;
    if (isPointerInput(event->type()))
        return true;
    if (!isKey(event->type()))
        return false;
    // Once one key waits, every later one waits behind it, so that they all come in the order typed.
    const bool intoInput = isFocusedTextInput(watched);
    if (m_waitingKeys.empty() && intoInput && !movesOn(*static_cast<QKeyEvent*>(event)))
        return false;
    m_waitingKeys.push_back(WaitingKey{watched, std::unique_ptr<QEvent>(event->clone()), intoInput});
    return true;
}

}  // namespace ui
