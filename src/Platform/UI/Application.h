#pragma once

#include <QObject>

namespace ui {

class ApplicationDelegate;
class ViewController;
class Window;

// The shared application: its delegate, its window and its life. On a desktop, minimising or hiding the window
// sends the application to the background and restoring or showing it brings it back to the foreground; losing
// and regaining the window's activation only make it inactive and active again; closing the window, quitting,
// and SIGTERM, SIGINT or SIGHUP while the event loop runs terminate it.
class Application : public QObject {
    Q_OBJECT
public:
    enum class State { NotLaunched, Active, Inactive, Background, Terminated };

    static Application& shared();

    // Not owned: the delegate outlives its time as the application's delegate.
    ApplicationDelegate* delegate() const { return m_delegate; }
    void setDelegate(ApplicationDelegate* delegate);
    // The delegate's window, if any.
    Window* window() const;
    State state() const { return m_state; }

    // Makes the window with that root (taking ownership), hands it to the delegate, tells the delegate that
    // launching finished, shows the window and becomes active.
    void launch(ViewController* rootViewController);
    // Runs the event loop until the application quits.
    int exec();

    // The transitions that the desktop's signals are mapped onto; each runs only from the state it leaves.
    void resignActive();
    void becomeActive();
    void enterBackground();
    void enterForeground();
    void terminate();

signals:
    // Sent as termination begins, before the delegate hears of it, so that screens can keep their work first.
    void willTerminate();

private:
    Application();
    void windowActivationChanged(bool active);
    void windowMinimizedChanged(bool minimized);
    void terminationSignalReceived();
    void applicationStateChanged(Qt::ApplicationState state);

    ApplicationDelegate* m_delegate = nullptr;
    State m_state = State::NotLaunched;
};

}  // namespace ui
