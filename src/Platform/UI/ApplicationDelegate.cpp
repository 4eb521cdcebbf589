/*
 * Holds the window a delegate owns, and on destruction detaches the delegate from the shared
 * application if it is still set there.
 */
#include "Platform/UI/ApplicationDelegate.h"

#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

namespace ui {

ApplicationDelegate::ApplicationDelegate() = default;

ApplicationDelegate::~ApplicationDelegate()
{
    Application& application = Application::shared();
    if (application.delegate() == this)
        application.setDelegate(nullptr);
}

void ApplicationDelegate::setWindow(std::unique_ptr<Window> window)
{
    m_window = std::move(window);
}

}  // namespace ui
