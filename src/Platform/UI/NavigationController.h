#pragma once

#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/Transition.h"
#include "Platform/UI/ViewController.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace ui {

// A stack of screens under a navigation bar. Pushing slides the new screen in from the right, popping slides it
// out; the stack owns its screens and releases a popped one after its callbacks.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(QObject* parent = nullptr);
    explicit NavigationController(ViewController* rootViewController, QObject* parent = nullptr);
    ~NavigationController() override;

    QList<ViewController*> viewControllers() const;
    // Replaces the stack; screens left out are released.
    void setViewControllers(const QList<ViewController*>& controllers, bool animated = false);
    ViewController* topViewController() const;
    // What shows: the screen presented over the top one, else the top one.
    ViewController* visibleViewController() const;

    // The stack changes at once; the screens move, and their appearance callbacks run, once the caller has
    // returned to the event loop. A push asked for while a transition holds the input is dropped.
    void pushViewController(ViewController* controller, bool animated);
    // The screen popped, released once its move has ended; none at the root.
    ViewController* popViewController(bool animated);
    QList<ViewController*> popToRootViewController(bool animated);
    QList<ViewController*> popToViewController(ViewController* controller, bool animated);

    NavigationBar* navigationBar() const { return m_navigationBar; }
    bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    QRectF frameForChildView(const ViewController* child) override;
    QList<ViewController*> childrenOnScreen() const override;

private:
    // Once the caller has returned to the event loop: runs arrive, begins the appearance transition when the
    // stack is on screen, puts the views in place (setUp), slides `to` in over `from` (forward) or `from` out over
    // `to`, then hides `from`'s view, ends the appearance transition and runs finish.
    void slide(ViewController* from, ViewController* to, bool forward, bool animated, std::function<void()> arrive,
               std::function<void()> setUp, std::function<void()> finish);
    void refreshBar();
    QRectF contentFrame();
    void showView(ViewController* controller);

    QPointer<NavigationBar> m_navigationBar;
    QList<QPointer<ViewController>> m_stack;
    bool m_navigationBarHidden = false;
    Transition m_transition;
};

}  // namespace ui
