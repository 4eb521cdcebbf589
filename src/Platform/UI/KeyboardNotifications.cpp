#include "Platform/UI/KeyboardNotifications.h"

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
    m_editingInput = nullptr;
    if (!m_shown)
        return;
    m_shown = false;
    emit keyboardWillHide();
}

}  // namespace ui
