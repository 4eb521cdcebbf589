/*
 * Gives the line edit phone-like focus habits. On losing the focus it records the caret and
 * selection. On taking the focus it drops the select-all the line edit adds, and when the focus
 * comes back from a popup it restores what was recorded.
 */
#include "Platform/UI/TextFieldInput.h"

#include <QFocusEvent>

namespace ui {

TextFieldInput::TextFieldInput(QWidget* parent) : QLineEdit(parent) {}

TextFieldInput::~TextFieldInput() = default;

void TextFieldInput::focusInEvent(QFocusEvent* event)
{
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(event);
    // The line edit selects everything when the focus arrives by Tab or a shortcut.
    if (!hadSelection)
        deselect();
    // A selection start of -1 means nothing was selected, so only the caret is put back.
    if (event->reason() == Qt::PopupFocusReason) {
        if (m_selectionStartAtFocusOut >= 0)
            setSelection(m_selectionStartAtFocusOut, m_selectionLengthAtFocusOut);
        else
            setCursorPosition(m_caretAtFocusOut);
    }
}

void TextFieldInput::focusOutEvent(QFocusEvent* event)
{
    // Recorded before the base handler and home() move them.
    m_caretAtFocusOut = cursorPosition();
    m_selectionStartAtFocusOut = selectionStart();
    m_selectionLengthAtFocusOut = selectionLength();
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Moves the caret to the start without selecting, so the text shows from its start.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        home(false);
}

}  // namespace ui
