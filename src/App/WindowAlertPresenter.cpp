/*
 * Presents alerts on the top screen of the window's navigation stack and tells the alert queue
 * whether that screen can take one now. screen() answers Showing while the last alert is still
 * presented, Absent with no screen, Busy while input is blocked or the screen presents something
 * else, and Free otherwise. showAlert records the alert it creates in m_shown, which is what that
 * first check reads.
 */
#include "App/WindowAlertPresenter.h"

#include "Platform/UI/Application.h"
#include "Platform/UI/InputBlocker.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <QCoreApplication>

namespace {

// The screen an alert goes on; null without a window or a root screen.
ui::ViewController* presentingScreen()
{
    ui::Window* window = ui::Application::shared().window();
    if (!window || !window->rootViewController())
        return nullptr;
    ui::ViewController* presenter = window->rootViewController();
    // For a navigation root the last controller presents; any other root, or an empty stack,
    // presents itself.
    if (auto* navigation = qobject_cast<ui::NavigationController*>(presenter)) {
        if (!navigation->viewControllers().isEmpty())
            presenter = navigation->viewControllers().last();
    }
    return presenter;
}

}  // namespace

AlertPresenter::Screen WindowAlertPresenter::screen() const
{
    // m_shown is a QPointer and reads null once the alert is destroyed; an alert that is alive but
    // no longer presented does not count as showing.
    if (m_shown && m_shown->presentingViewController())
        return Screen::Showing;
    ui::ViewController* presenter = presentingScreen();
    if (!presenter)
        return Screen::Absent;
    if (ui::InputBlocker::isHolding() || presenter->presentedViewController())
        return Screen::Busy;
    return Screen::Free;
}

void WindowAlertPresenter::showAlert(const QString& title, const QString& message, std::function<void()> gone)
{
    ui::ViewController* presenter = presentingScreen();
    // With no screen the alert is dropped, and gone is never called.
    if (!presenter)
        return;
    // Held by the presenter; once it is answered (or goes with its presenter) the next one follows.
    auto* alert = new ui::AlertController(title, message, ui::AlertController::Style::Alert, presenter);
    alert->addAction("OK", ui::AlertController::ActionStyle::Default, gone);
    // The application object is the context here, so the connection outlives the presenter and
    // gone also runs when the alert is destroyed along with its presenter without being answered.
    QObject::connect(alert, &QObject::destroyed, QCoreApplication::instance(), gone);
    m_shown = alert;
    presenter->presentViewController(alert, true);
}
