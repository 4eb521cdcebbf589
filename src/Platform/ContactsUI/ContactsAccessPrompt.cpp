/*
 * The prompt dims the host window, or fills the screen as an application-modal window when there
 * is none, and centres an alert with Don't Allow and Allow buttons in it. Keys pressed on the
 * prompt, and keys pressed on either button through an event filter, go to answerKey. answerKey
 * ignores them until a timer started on show sets m_acceptsKeys. ShortcutOverride is swallowed, so
 * shortcuts beneath it never act. answer acts only once: it hides the prompt, schedules its
 * deletion, gives focus back and then calls the reply.
 */
#include "Platform/ContactsUI/ContactsAccessPrompt.h"

#include "Platform/UI/AlertBox.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace contacts {

namespace {

// Long enough that a key already on its way when the prompt opens cannot answer it.
constexpr int keyDelayMilliseconds = 500;

QWidget* hostWindow()
{
    // The application's window is used only when it is visible; otherwise the active window is
    // tried, which may be null.
    if (QWidget* window = ui::Application::shared().window(); window && window->isVisible())
        return window;
    return QApplication::activeWindow();
}

}  // namespace

void ContactsAccessPrompt::ask(Answer answer)
{
    QWidget* host = hostWindow();
    auto* prompt = new ContactsAccessPrompt(std::move(answer), host);
    // Without a host the prompt is a top-level window, so it gets a title and blocks the
    // application's other windows.
    if (!host) {
        prompt->setWindowTitle(QGuiApplication::applicationDisplayName());
        prompt->setWindowModality(Qt::ApplicationModal);
    }
    prompt->show();
    prompt->raise();
    prompt->activateWindow();
    prompt->setFocus(Qt::OtherFocusReason);
}

// The frame covers the whole host from its origin, or the main screen's bounds when there is no
// host.
ContactsAccessPrompt::ContactsAccessPrompt(Answer reply, QWidget* host)
    : ui::View(host ? QRectF(QPointF(0, 0), QSizeF(host->size())) : ui::Screen::main().bounds(), host)
    , m_answer(std::move(reply))
    , m_focusBefore(QApplication::focusWidget())
{
    setObjectName(QStringLiteral("ContactsAccessPrompt"));
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundColor(ui::AlertBox::dimmingColor());

    const QString application = QGuiApplication::applicationDisplayName();
    m_box = new ui::AlertBox(QStringLiteral("\u201C%1\u201D Would Like to Access Your Contacts").arg(application),
                                 QStringLiteral("Your contacts are used to find the people you meet by their phone "
                                            "number."),
                             this);
    const struct {
        QString title;
        const char* name;
        ui::AlertBox::ButtonKind kind;
        bool allow;
    } buttons[] = {
        {QStringLiteral("Don't Allow"), "DontAllowButton", ui::AlertBox::ButtonKind::Default, false},
        {QStringLiteral("Allow"), "AllowButton", ui::AlertBox::ButtonKind::Emphasised, true},
    };
    // Each button's click captures its own allow value: false for Don't Allow, true for Allow.
    for (const auto& b : buttons) {
        QPushButton* button = m_box->addButton(b.title, b.kind);
        button->setObjectName(QString::fromLatin1(b.name));
        // Reached by Tab only: a click elsewhere never leaves the focus on one.
        button->setFocusPolicy(Qt::TabFocus);
        // The filter sends keys pressed on a focused button to answerKey together with that
        // button's index.
        button->installEventFilter(this);
        m_buttons.append(button);
        const bool allow = b.allow;
        connect(button, &QPushButton::clicked, this, [this, allow] { answer(allow); });
    }
    // Laid out before it shows, so that a click in its first moment finds its buttons.
    layoutSubviews();
}

void ContactsAccessPrompt::answer(bool allow)
{
    if (m_answered)
        return;
    m_answered = true;
    // The reply moves into a local before hide and deleteLater. deleteLater only schedules the
    // deletion, so this object stays valid while the reply runs last.
    const Answer reply = std::move(m_answer);
    hide();
    deleteLater();
    // The QPointer is null if the widget that had focus before was deleted in the meantime.
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::PopupFocusReason);
    reply(allow);
}

bool ContactsAccessPrompt::event(QEvent* event)
{
    // Every key comes here as a key press, so that no shortcut of the screens below acts on it.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return ui::View::event(event);
}

bool ContactsAccessPrompt::eventFilter(QObject* watched, QEvent* event)
{
    const auto found = std::find(m_buttons.cbegin(), m_buttons.cend(), watched);
    // Other watched objects, and events other than key presses and shortcut overrides, go to the
    // base class.
    if (found == m_buttons.cend() || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return ui::View::eventFilter(watched, event);
    event->accept();
    if (event->type() == QEvent::KeyPress)
        answerKey(*static_cast<QKeyEvent*>(event), found - m_buttons.cbegin());
    return true;
}

void ContactsAccessPrompt::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    answerKey(*event, -1);
}

void ContactsAccessPrompt::answerKey(const QKeyEvent& key, qsizetype focusedButton)
{
    // Keys are ignored before the delay ends, and so are auto-repeats of a key held down.
    if (!m_acceptsKeys || key.isAutoRepeat())
        return;
    const bool allowFocused = focusedButton >= 0 && m_buttons.at(focusedButton)->objectName() == "AllowButton";
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return on the prompt itself (index -1) allows; on the Don't Allow button allowFocused is
        // false, so it refuses.
        answer(focusedButton < 0 || allowFocused);
        break;
    case Qt::Key_Space:
        // Space answers only when a button has focus, and picks that button.
        if (focusedButton >= 0)
            answer(allowFocused);
        break;
    case Qt::Key_Escape:
        answer(false);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Backtab, or Tab with Shift held, moves backward.
        moveFocus(key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
        break;
    default: break;
    }
}

void ContactsAccessPrompt::moveFocus(bool forward)
{
    // Round the two buttons, starting from the first (Tab) or the last (Shift+Tab).
    const qsizetype count = m_buttons.size();
    const qsizetype focused = m_buttons.indexOf(QApplication::focusWidget());
    // Adding count - 1 steps back without going negative. With two buttons, focused 0 backward
    // gives (0 + 1) % 2 = 1, and focused 1 forward gives 0.
    const qsizetype next = focused < 0 ? (forward ? 0 : count - 1) : (focused + (forward ? 1 : count - 1)) % count;
    m_buttons.at(next)->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool ContactsAccessPrompt::focusNextPrevChild(bool next)
{
    // Tab stays on the prompt while it is open.
    if (m_acceptsKeys)
        moveFocus(next);
    // It returns true even before keys are accepted, so Tab never takes focus off the prompt.
    return true;
}

void ContactsAccessPrompt::layoutSubviews()
{
    // The box is centred again at each layout, so it follows the prompt's size.
    m_box->centreIn(frame().size());
}

void ContactsAccessPrompt::showEvent(QShowEvent* event)
{
    ui::View::showEvent(event);
    // Only a show the code triggers starts the delay, not a spontaneous one from the window
    // system. Tying the timer to this object keeps it from firing after the prompt is deleted.
    if (!event->spontaneous())
        QTimer::singleShot(keyDelayMilliseconds, this, [this] { m_acceptsKeys = true; });
}

}  // namespace contacts
