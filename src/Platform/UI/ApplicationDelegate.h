#pragma once

#include <memory>

namespace ui {

class Window;

// What the application tells about its life. The delegate holds the application's window.
class ApplicationDelegate {
public:
    ApplicationDelegate();
    virtual ~ApplicationDelegate();
    ApplicationDelegate(const ApplicationDelegate&) = delete;
    ApplicationDelegate& operator=(const ApplicationDelegate&) = delete;

    Window* window() const { return m_window.get(); }
    void setWindow(std::unique_ptr<Window> window);

    virtual bool didFinishLaunching() { return true; }
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}

private:
    std::unique_ptr<Window> m_window;
};

}  // namespace ui
