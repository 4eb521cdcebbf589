/*
 * Runs the application's life cycle as a state machine fed by Qt's application state, the main
 * window's activation, minimizing, showing and closing, and termination signals, and tells the
 * delegate of each change. Each step checks its starting state, so repeated or out-of-order
 * notices are dropped. enterBackground passes through resignActive first and enterForeground ends
 * in becomeActive, so Inactive always lies between Active and Background.
 */
#include "Platform/UI/Application.h"

#include "Platform/TerminationSignals.h"
#include "Platform/UI/ApplicationDelegate.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

#include <QApplication>

namespace ui {

Application& Application::shared()
{
    // Created on first use and never deleted.
    static Application* application = new Application;
    return *application;
}

Application::Application()
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &Application::applicationStateChanged);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Application::terminate);
}

void Application::setDelegate(ApplicationDelegate* delegate)
{
    m_delegate = delegate;
    // A new delegate starts NotLaunched, so no transition reaches it before launch.
    m_state = State::NotLaunched;
}

Window* Application::window() const
{
    return m_delegate ? m_delegate->window() : nullptr;
}

void Application::launch(ViewController* rootViewController)
{
    if (!m_delegate)
        return;
    // The window goes to the delegate before didFinishLaunching, so the delegate can reach it
    // then; it is shown only afterwards, and didBecomeActive follows.
    auto window = std::make_unique<Window>();
    window->setRootViewController(rootViewController);
    connect(window.get(), &Window::closing, this, &Application::terminate);
    connect(window.get(), &Window::activationChanged, this, &Application::windowActivationChanged);
    connect(window.get(), &Window::minimizedChanged, this, &Application::windowMinimizedChanged);
    // A window being hidden counts as minimized and its being shown again as restored.
    connect(window.get(), &Window::shownChanged, this, [this](bool shown) { windowMinimizedChanged(!shown); });
    Window* shown = window.get();
    m_delegate->setWindow(std::move(window));
    m_state = State::Active;
    m_delegate->didFinishLaunching();
    shown->makeKeyAndVisible();
    m_delegate->didBecomeActive();
}

int Application::exec()
{
    // Signals turn into terminationSignalReceived only while the loop runs; the object goes, and
    // its handlers with it, once exec returns.
    platform::TerminationSignals endRequests;
    connect(&endRequests, &platform::TerminationSignals::received, this, &Application::terminationSignalReceived);
    return QApplication::exec();
}

void Application::resignActive()
{
    if (m_state != State::Active || !m_delegate)
        return;
    m_state = State::Inactive;
    m_delegate->willResignActive();
}

void Application::becomeActive()
{
    if (m_state != State::Inactive || !m_delegate)
        return;
    m_state = State::Active;
    m_delegate->didBecomeActive();
}

void Application::enterBackground()
{
    resignActive();
    // Entering the background needs the Inactive state; resignActive above moves Active to
    // Inactive.
    if (m_state != State::Inactive || !m_delegate)
        return;
    m_state = State::Background;
    m_delegate->didEnterBackground();
}

void Application::enterForeground()
{
    if (m_state != State::Background || !m_delegate)
        return;
    m_state = State::Inactive;
    m_delegate->willEnterForeground();
    becomeActive();
}

void Application::terminate()
{
    // Closing the window, aboutToQuit and signals all end up here; the state check lets
    // willTerminate and the delegate's call happen only once.
    if (m_state == State::NotLaunched || m_state == State::Terminated || !m_delegate)
        return;
    m_state = State::Terminated;
    emit willTerminate();
    m_delegate->willTerminate();
}

void Application::windowActivationChanged(bool active)
{
    // Another window of ours (a dialog) taking the activation keeps the application active.
    if (active)
        becomeActive();
    else if (!QApplication::activeWindow())
        resignActive();
}

void Application::windowMinimizedChanged(bool minimized)
{
    if (minimized)
        enterBackground();
    else
        enterForeground();
}

void Application::terminationSignalReceived()
{
    // As closing the window does; the loop ends even when some other window of ours is still open.
    if (Window* shown = window())
        shown->close();
    // When closing the window has already terminated, this call does nothing, and quit still ends
    // the loop.
    terminate();
    QApplication::quit();
}

void Application::applicationStateChanged(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        becomeActive();
        break;
    case Qt::ApplicationInactive:
        resignActive();
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        enterBackground();
        break;
    }
}

}  // namespace ui
