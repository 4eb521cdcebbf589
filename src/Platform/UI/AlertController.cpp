/*
 * Carries out the alert: loadView lays a dimming view with an AlertBox over the screen, with one
 * button per action in the order the actions were added, and installs this controller as each
 * button's event filter. A click or key goes through chooseAction, which lets only one action
 * dismiss the alert and hands that action's handler to the dismissal. viewDidAppear records each
 * presented alert in a log kept for the whole process, focuses the preferred button and applies a
 * pending answer set by a test.
 */
#include "Platform/UI/AlertController.h"

#include "Platform/UI/AlertBox.h"

#include <QKeyEvent>
#include <QPushButton>

namespace ui {

namespace {

// One pending answer for the whole process, created on first use and shared by every alert.
std::optional<QString>& nextAnswer()
{
    static std::optional<QString> answer;
    return answer;
}

QList<AlertController::Shown>& shownLog()
{
    static QList<AlertController::Shown> log;
    return log;
}

// Return's action: the only one, else the only one that is not cancel-style; none when that is unclear.
const AlertController::Action* preferredAction(const QList<AlertController::Action>& actions)
{
    if (actions.size() == 1)
        return &actions.first();
    const AlertController::Action* found = nullptr;
    for (const AlertController::Action& action : actions) {
        if (action.style == AlertController::ActionStyle::Cancel)
            continue;
        if (found)
            return nullptr;
        found = &action;
    }
    return found;
}

// The first cancel-style action, or none.
const AlertController::Action* cancelAction(const QList<AlertController::Action>& actions)
{
    for (const AlertController::Action& action : actions) {
        if (action.style == AlertController::ActionStyle::Cancel)
            return &action;
    }
    return nullptr;
}

// Only these keys are taken by the filter; all others reach the buttons as usual.
bool isAlertKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab
           || key == Qt::Key_Backtab;
}

}  // namespace

AlertController::AlertController(const QString& title, const QString& message, Style style, QObject* parent)
    : ViewController(parent)
    , m_message(message)
    , m_style(style)
{
    setTitle(title);
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

void AlertController::addAction(const QString& title, ActionStyle style, std::function<void()> handler)
{
    m_actions.append(Action{title, style, std::move(handler)});
}

bool AlertController::chooseAction(const QString& title)
{
    // Once an action is chosen, further clicks, keys or answers are refused, so only one handler
    // is ever passed to a dismissal.
    if (m_chosen)
        return false;
    // Titles are compared, so of two actions with the same title only the first can ever be
    // chosen.
    for (const Action& action : std::as_const(m_actions)) {
        if (action.title != title)
            continue;
        m_chosen = true;
        dismissViewController(true, action.handler);
        return true;
    }
    return false;
}

void AlertController::setNextAnswer(const QString& actionTitle)
{
    nextAnswer() = actionTitle;
}

void AlertController::clearNextAnswer()
{
    nextAnswer().reset();
}

QList<AlertController::Shown> AlertController::shownAlerts()
{
    return shownLog();
}

void AlertController::clearShownAlerts()
{
    shownLog().clear();
}

void AlertController::loadView()
{
    auto* dimming = new View;
    dimming->setObjectName(QStringLiteral("alert"));
    dimming->setBackgroundColor(AlertBox::dimmingColor());

    auto* box = new AlertBox(title(), m_message, dimming);
    // The buttons are appended in the order of m_actions, so a button's index is its action's
    // index; viewDidAppear and eventFilter both rely on this.
    for (const Action& action : std::as_const(m_actions)) {
        // Cancel-style actions get the emphasised (semibold) button; Default and Destructive keep
        // their own kinds.
        const AlertBox::ButtonKind kind = action.style == ActionStyle::Cancel        ? AlertBox::ButtonKind::Emphasised
                                          : action.style == ActionStyle::Destructive ? AlertBox::ButtonKind::Destructive
                                                                                     : AlertBox::ButtonKind::Default;
        QPushButton* button = box->addButton(action.title, kind);
        // The click handler holds a copy of the title, not a reference into m_actions, so it does
        // not depend on where the list keeps its elements.
        const QString actionTitle = action.title;
        connect(button, &QPushButton::clicked, this, [this, actionTitle] { chooseAction(actionTitle); });
        button->installEventFilter(this);
        m_buttons.append(button);
    }
    m_box = box;
    setView(dimming);
}

void AlertController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    QStringList actionTitles;
    for (const Action& action : std::as_const(m_actions))
        actionTitles.append(action.title);
    // Logged on every appearance, before any pending answer dismisses the alert.
    shownLog().append(Shown{title(), m_message, actionTitles});
    // The keys answer the alert, not the screen below it.
    const Action* preferred = preferredAction(m_actions);
    // The pointer difference gives the preferred action's index; without a preferred action the
    // first button is focused.
    const qsizetype focused = preferred ? preferred - m_actions.constData() : 0;
    // value gives a null pointer for an index out of range, so an alert without actions focuses
    // nothing.
    if (QPushButton* button = m_buttons.value(focused))
        button->setFocus(Qt::OtherFocusReason);
    if (auto answer = nextAnswer()) {
        // Cleared before choosing, so the answer is used only once, even if the chosen handler
        // presents another alert.
        nextAnswer().reset();
        chooseAction(*answer);
    }
}

bool AlertController::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys are looked at: a button being destroyed still sends events, and is no QPushButton by then.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return ViewController::eventFilter(watched, event);
    QPushButton* button = qobject_cast<QPushButton*>(watched);
    const auto index = button ? m_buttons.indexOf(button) : -1;
    // A key on anything other than one of this alert's own buttons goes the usual way.
    if (index < 0)
        return ViewController::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isAlertKey(key->key()))
        return ViewController::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Keeps the keys from the shortcuts of the screens below.
        event->accept();
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a clear preferred action, Return acts as a click on the focused button.
        if (const Action* preferred = preferredAction(m_actions))
            chooseAction(preferred->title);
        else
            m_buttons.at(index)->click();
        break;
    case Qt::Key_Escape:
        // An alert with one button has nothing else to answer; Escape closes it as that button does.
        if (const Action* cancel = cancelAction(m_actions))
            chooseAction(cancel->title);
        else if (m_actions.size() == 1)
            chooseAction(m_actions.first().title);
        break;
    default: {
        // Tab goes round the alert's own buttons.
        const qsizetype step = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier) ? 1 : -1;
        const qsizetype count = m_buttons.size();
        // count is at least 1 here, since index was found in m_buttons. With 3 buttons, Shift+Tab
        // on the first gives (0 - 1 + 3) % 3 = 2, the last.
        if (QPushButton* next = m_buttons.value((index + step + count) % count))
            next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    }
    // Every alert key is consumed, so none reaches the screen below.
    return true;
}

void AlertController::viewDidLayoutSubviews()
{
    // m_box is null before loadView has run; the box is recentred each time the dimming view is
    // laid out, such as when the window is resized.
    if (m_box)
        static_cast<AlertBox*>(m_box.data())->centreIn(view()->bounds().size());
}

}  // namespace ui
