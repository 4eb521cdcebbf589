#include "Platform/UI/AlertController.h"

#include "Platform/UI/AlertBox.h"

#include <QPushButton>

namespace ui {

namespace {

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
    if (m_chosen)
        return false;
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
    for (const Action& action : std::as_const(m_actions)) {
        const AlertBox::ButtonKind kind = action.style == ActionStyle::Cancel        ? AlertBox::ButtonKind::Emphasised
                                          : action.style == ActionStyle::Destructive ? AlertBox::ButtonKind::Destructive
                                                                                     : AlertBox::ButtonKind::Default;
        QPushButton* button = box->addButton(action.title, kind);
        const QString actionTitle = action.title;
        connect(button, &QPushButton::clicked, this, [this, actionTitle] { chooseAction(actionTitle); });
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
    shownLog().append(Shown{title(), m_message, actionTitles});
    if (auto answer = nextAnswer()) {
        nextAnswer().reset();
        chooseAction(*answer);
    }
}

void AlertController::viewDidLayoutSubviews()
{
    if (m_box)
        static_cast<AlertBox*>(m_box.data())->centreIn(view()->bounds().size());
}

}  // namespace ui
