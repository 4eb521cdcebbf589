#include "Platform/Contacts/ContactsAccessPrompt.h"

#include "Platform/UI/AlertBox.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace contacts {

namespace {

// Long enough that a key already on its way when the prompt opens cannot answer it.
constexpr int returnDelayMilliseconds = 500;

QWidget* hostWindow()
{
    if (QWidget* window = ui::Application::shared().window(); window && window->isVisible())
        return window;
    return QApplication::activeWindow();
}

}  // namespace

void ContactsAccessPrompt::ask(Answer answer)
{
    QWidget* host = hostWindow();
    auto* prompt = new ContactsAccessPrompt(std::move(answer), host);
    if (!host) {
        prompt->setWindowTitle(QGuiApplication::applicationDisplayName());
        prompt->setWindowModality(Qt::ApplicationModal);
    }
    prompt->show();
    prompt->raise();
    prompt->activateWindow();
    prompt->setFocus(Qt::OtherFocusReason);
}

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
    for (const auto& b : buttons) {
        QPushButton* button = m_box->addButton(b.title, b.kind);
        button->setObjectName(QString::fromLatin1(b.name));
        // Space and Return on a focused button would answer with keys typed for something else.
        button->setFocusPolicy(Qt::NoFocus);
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
    const Answer reply = std::move(m_answer);
    hide();
    deleteLater();
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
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

void ContactsAccessPrompt::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && m_acceptsReturn && !event->isAutoRepeat())
        answer(true);
}

bool ContactsAccessPrompt::focusNextPrevChild(bool)
{
    // Tab stays on the prompt while it is open.
    return true;
}

void ContactsAccessPrompt::layoutSubviews()
{
    m_box->centreIn(frame().size());
}

void ContactsAccessPrompt::showEvent(QShowEvent* event)
{
    ui::View::showEvent(event);
    if (!event->spontaneous())
        QTimer::singleShot(returnDelayMilliseconds, this, [this] { m_acceptsReturn = true; });
}

}  // namespace contacts
