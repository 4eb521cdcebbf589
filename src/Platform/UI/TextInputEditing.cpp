/*
 * Watches its input's focus events through an event filter and turns them into begin and end of
 * editing. Each begin and end is told both to the keyboard notifications and to the two callbacks.
 * m_editing keeps a second focus-in from beginning again. Losing the focus to another window or a
 * popup leaves editing on. A request to take the focus while the input is hidden is kept and
 * retried on its Show event. The object is a child of the input.
 */
#include "Platform/UI/TextInputEditing.h"

#include "Platform/UI/KeyboardNotifications.h"

#include <QFocusEvent>

#include <utility>

namespace ui {

namespace {

// Losing the focus to another window or a popup ends no editing.
bool endsEditing(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

TextInputEditing::TextInputEditing(QWidget* input, std::function<void()> began, std::function<void()> ended)
    : QObject(input), m_input(input), m_began(std::move(began)), m_ended(std::move(ended))
{
    // Filtering the input's own events lets the field see focus changes without subclassing it.
    input->installEventFilter(this);
}

TextInputEditing::~TextInputEditing()
{
    // A destroyed input still editing must tell the notifications, which would otherwise go on
    // counting it.
    if (m_editing)
        KeyboardNotifications::defaultCenter().textInputWentAway();
}

bool TextInputEditing::becomeFirstResponder()
{
    if (!m_input || !m_input->isEnabled())
        return false;
    // A hidden input asks again when it is shown.
    m_focusWhenShown = !m_input->isVisible();
    m_input->setFocus(Qt::OtherFocusReason);
    QWidget* window = m_input->window();
    // Focus in an inactive window would not reach the input.
    if (window->isVisible() && !window->isActiveWindow())
        window->activateWindow();
    return true;
}

bool TextInputEditing::resignFirstResponder()
{
    m_focusWhenShown = false;
    if (m_input)
        m_input->clearFocus();
    return true;
}

bool TextInputEditing::isFirstResponder() const
{
    return m_input && m_input->hasFocus();
}

bool TextInputEditing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input) {
        // The flag is cleared before the retry, so the retry on a now visible input leaves it
        // cleared.
        if (event->type() == QEvent::Show && std::exchange(m_focusWhenShown, false))
            becomeFirstResponder();
        if (event->type() == QEvent::FocusIn && !m_editing) {
            m_editing = true;
            KeyboardNotifications::defaultCenter().textInputBeganEditing(m_input);
            if (m_began)
                m_began();
        } else if (event->type() == QEvent::FocusOut && m_editing &&
                   endsEditing(static_cast<QFocusEvent*>(event)->reason())) {
            m_editing = false;
            KeyboardNotifications::defaultCenter().textInputEndedEditing(m_input);
            if (m_ended)
                m_ended();
        }
    }
    // Events always pass on to the input; nothing is consumed.
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
