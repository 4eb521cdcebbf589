#include "Platform/UI/KeyboardNotifications.h"

#include "Platform/UI/TextInputEditing.h"

#include <QApplication>
#include <QWidget>

namespace ui {

KeyboardNotifications& KeyboardNotifications::defaultCenter()
{
    static KeyboardNotifications center;
    return center;
}

void KeyboardNotifications::textInputBeganEditing(QWidget* input)
{
    m_editingInput = input;
    m_shown = true;
    emit keyboardWillShow();
}

void KeyboardNotifications::textInputEndedEditing(QWidget* input)
{
    // An input that lost the keyboard to another one ends nothing.
    if (m_editingInput && m_editingInput != input)
        return;
    // Nor does one whose focus goes straight to another text input: the keyboard stays up for that one, which
    // reports its beginning next. (The focus has already moved when the first one hears that it lost it.)
    QWidget* next = QApplication::focusWidget();
    if (next && next != input && next->findChild<TextInputEditing*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Should that input lose the focus before it begins, nobody is left to hide the keyboard.
        QMetaObject::invokeMethod(
            this,
            [this, ended = QPointer<QWidget>(input)] {
                if (m_editingInput == ended)
                    hide();
            },
            Qt::QueuedConnection);
        return;
    }
    hide();
}

void KeyboardNotifications::textInputWentAway()
{
    // The input is being destroyed, and so may be the screen that holds it: the hide is told once that is over,
    // unless another input has begun editing meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_editingInput)
                hide();
        },
        Qt::QueuedConnection);
}

void KeyboardNotifications::hide()
{
    m_editingInput = nullptr;
    if (!m_shown)
        return;
    m_shown = false;
    emit keyboardWillHide();
}

}  // namespace ui
