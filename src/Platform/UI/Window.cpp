/*
 * Hosts the app's single top-level view, sized to the main screen, whose owned root view
 * controller's view always fills its bounds. It sends that controller's appearance callbacks when
 * the root is swapped while shown or when the window is first shown. Unclaimed back keys press the
 * topmost back button. Once makeKeyAndVisible fixes the size, mismatching resizes are pushed back,
 * and activation, minimize, show and hide changes are re-emitted as signals.
 */
#include "Platform/UI/Window.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/FocusChain.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ViewController.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace ui {

namespace {

bool goesBack(const QKeyEvent& key)
{
    // The keypad flag is masked off so that Alt with the keypad's Left arrow counts the same as
    // Alt with the main Left arrow.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
           || (key.key() == Qt::Key_Left && modifiers == Qt::AltModifier);
}

// The back button showing on the screen on top, the innermost one when stacks are nested.
Button* backButtonOnTop(QWidget* window)
{
    Button* found = nullptr;
    // Later matches overwrite earlier ones, so the last visible and enabled back button in
    // findChildren's order is returned; nullptr when none qualifies.
    for (NavigationBar* bar : FocusChain::topScreen(window)->findChildren<NavigationBar*>()) {
        if (Button* back = bar->backButton(); back && back->isVisible() && back->isEnabled())
            found = back;
    }
    return found;
}

}  // namespace

Window::Window(QWidget* parent)
    : View(QRectF(QPointF(0, 0), Screen::main().bounds().size()), parent)
{
    setObjectName(QStringLiteral("window"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setBackgroundColor(Color::white());
}

Window::~Window()
{
    delete m_rootViewController;
}

void Window::setRootViewController(ViewController* controller)
{
    if (m_rootViewController == controller)
        return;
    // Appearance callbacks go out only while the window is shown; before that, makeKeyAndVisible
    // sends them.
    const bool onScreen = isVisible();
    // A QPointer turns null if the old controller is destroyed meanwhile, so it is neither called
    // nor deleted once gone.
    QPointer<ViewController> old = m_rootViewController;
    if (old && onScreen)
        old->beginAppearanceTransition(false, false);
    // The order is: old begins disappearing, new is installed and begins appearing, old ends and
    // is deleted, then new ends appearing.
    m_rootViewController = controller;
    if (controller) {
        controller->setParent(this);
        View* root = controller->view();
        addSubview(root);
        root->setFrame(bounds());
        root->show();
        if (onScreen)
            controller->beginAppearanceTransition(true, false);
    }
    if (old) {
        if (onScreen)
            old->endAppearanceTransition();
        delete old;
    }
    if (controller && onScreen)
        controller->endAppearanceTransition();
}

void Window::makeKeyAndVisible()
{
    // Minimum and maximum become this pixel size, which is what resizeEvent later treats as fixed.
    setFixedSize(pixelRect(frame()).size());
    // As on the platform, the root hears it will appear before its first layout pass, and did appear after.
    QPointer<ViewController> root = isVisible() ? nullptr : m_rootViewController.data();
    if (root)
        root->beginAppearanceTransition(true, false);
    show();
    activateWindow();
    if (root)
        root->endAppearanceTransition();
}

void Window::layoutSubviews()
{
    if (m_rootViewController && m_rootViewController->isViewLoaded())
        m_rootViewController->view()->setFrame(bounds());
}

void Window::keyPressEvent(QKeyEvent* event)
{
    // Keys nobody took: Escape and Alt+Left go back on a pushed screen as its back button does.
    if (goesBack(*event)) {
        if (Button* back = backButtonOnTop(this)) {
            event->accept();
            // A held key is still accepted but fires the back action only on its first press.
            if (!event->isAutoRepeat())
                back->sendActions();
            return;
        }
    }
    View::keyPressEvent(event);
}

void Window::closeEvent(QCloseEvent* event)
{
    emit closing();
    View::closeEvent(event);
}

void Window::changeEvent(QEvent* event)
{
    // Activation changes always emit. A state change emits minimizedChanged only when the
    // minimized flag differs from the old state's, so maximize or fullscreen toggles stay silent.
    if (event->type() == QEvent::ActivationChange)
        emit activationChanged(isActiveWindow());
    else if (event->type() == QEvent::WindowStateChange
             && static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized) != isMinimized())
        emit minimizedChanged(isMinimized());
    View::changeEvent(event);
}

void Window::resizeEvent(QResizeEvent* event)
{
    const bool fixed = minimumSize() == maximumSize();
    // While fixed, only a resize to exactly the fixed size reaches View, so layout never runs at
    // another size.
    if (!fixed || event->size() == maximumSize())
        View::resizeEvent(event);
    // A desktop that ignores the fixed size (one without a window manager) gets the window back at its size.
    if (fixed) {
        // Queued so the correction runs after this resize is handled; it does nothing once the
        // native size matches.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (windowHandle() && windowHandle()->size() != maximumSize())
                    windowHandle()->resize(maximumSize());
            },
            Qt::QueuedConnection);
    }
}

void Window::showEvent(QShowEvent* event)
{
    View::showEvent(event);
    emit shownChanged(true);
}

void Window::hideEvent(QHideEvent* event)
{
    // Emitted before View's handling, the reverse of showEvent, which emits after.
    emit shownChanged(false);
    View::hideEvent(event);
}

}  // namespace ui
