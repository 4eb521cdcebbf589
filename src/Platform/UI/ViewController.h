#pragma once

#include "Platform/UI/Transition.h"
#include "Platform/UI/View.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace ui {

class NavigationController;
class NavigationItem;
class Storyboard;
class StoryboardSegue;
class TabBarController;
class TabBarItem;

// A screen: a QObject that owns its root view and makes it on first use. Containers (navigation, tab bar and page
// view controllers) own their children and tell them when they appear, disappear and move between parents.
class ViewController : public QObject {
    Q_OBJECT
public:
    enum class StatusBarStyle { Default, LightContent };

    enum class ModalPresentationStyle {
        // The presented screen covers the presenting one, which disappears.
        FullScreen,
        // The presented screen lies over the presenting one, which stays on screen (alerts).
        OverFullScreen,
    };

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The root view, made by loadView and followed by viewDidLoad on first use.
    View* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void loadViewIfNeeded() { view(); }
    // Hands this screen its root view (taking ownership); loadView overrides call it. A view without a frame
    // gets the one its container will give it (the main screen's bounds without a container), so that
    // viewDidLoad already sees its size.
    void setView(View* view);

    // Makes the root view; the default is a plain white view.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    // After the root view changed its size.
    virtual void viewDidLayoutSubviews() {}

    // The style of the status bar's text over this screen.
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }

    // Setting the title also titles the navigation item and the tab bar item.
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    NavigationItem* navigationItem();
    TabBarItem* tabBarItem();

    // Containment.
    ViewController* parentViewController() const { return m_parent; }
    QList<ViewController*> childViewControllers() const;
    // Adds a child, telling it willMoveToParent(this); the container calls didMoveToParent once it shows it.
    void addChildViewController(ViewController* child);
    // Leaves the parent, telling didMoveToParent(nullptr); the container calls willMoveToParent(nullptr) first.
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) { Q_UNUSED(parent); }
    virtual void didMoveToParentViewController(ViewController* parent) { Q_UNUSED(parent); }

    // The nearest container of that kind among this screen's ancestors (for a container, the one around it).
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // The storyboard that made this screen, and its scene there; none for a screen made in code.
    Storyboard* storyboard() const { return m_storyboard; }
    QString storyboardIdentifier() const { return m_sceneIdentifier; }

    // Segues of this screen's scene. performSegue runs the segue of that identifier at once; triggerSegue is
    // what a storyboard-wired control does: it asks shouldPerformSegue first. For push and modal segues the
    // destination is made from the storyboard, prepare runs, then the transition. An unwind segue looks for the
    // nearest screen back along the way this screen came that has the segue's action (a Q_INVOKABLE taking a
    // StoryboardSegue*); prepare runs, then the action on that screen, then the stack pops (or the presentation
    // is dismissed) back to it. Without such a screen, the destination is the root of this screen's navigation
    // stack, which the flow returns to.
    void performSegue(const QString& identifier, QObject* sender);
    void triggerSegue(const QString& identifier, QObject* sender);
    virtual bool shouldPerformSegue(const QString& identifier, QObject* sender);
    virtual void prepare(StoryboardSegue& segue, QObject* sender);
    // Wires a control's signal to a segue of this screen, with the control as sender.
    template <class Control, class Signal>
    void connectSegue(Control* control, Signal signal, const QString& identifier)
    {
        connect(control, signal, this, [this, control, identifier] { triggerSegue(identifier, control); });
    }
    // The screen with that action nearest back along the way this screen came, none when there is none.
    ViewController* unwindDestination(const QByteArray& action);

    // Modal presentation: the presented screen covers this screen's window; this screen keeps it until it is
    // dismissed, then releases it. A screen that already presents another presents nothing more, nor does any
    // while a transition holds the input.
    void presentViewController(ViewController* controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this screen presents, or, when it presents nothing, this screen from its presenter.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return m_presented; }
    ViewController* presentingViewController() const { return m_presenting; }
    ModalPresentationStyle modalPresentationStyle() const { return m_modalPresentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_modalPresentationStyle = style; }

    // Whether the screen is between viewWillAppear/viewDidAppear and viewWillDisappear.
    bool isAppearing() const { return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared; }

    // Appearance transitions as containers drive them: each begin is paired with one end. They load the view,
    // run this screen's callbacks and forward them to the children on screen. A transition that would not change
    // the state (appearing while already on screen) does nothing.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // A container's move from one screen to another: the leaving one disappears as the arriving one appears.
    // Either may be none.
    static void beginTransition(ViewController* leaving, ViewController* arriving, bool animated);
    static void endTransition(ViewController* leaving, ViewController* arriving);

signals:
    void titleChanged();

protected:
    // A container's own handling of its children: links them without the move callbacks, which it sends itself
    // in its order. Detaching remembers the container for the way back.
    void attachChild(ViewController* child);
    void detachChild(ViewController* child);
    // The frame a child's root view takes in this container's view: by default the whole of it.
    virtual QRectF frameForChildView(const ViewController* child);
    // The children currently on screen, to which appearance callbacks are forwarded: by default those whose
    // views are shown inside this screen's view.
    virtual QList<ViewController*> childrenOnScreen() const;
    // While a transition holds the input, a screen to be shown ("pushed", "presented") is dropped with a console
    // warning, and released when nothing owns it; true then.
    static bool dropsWhileInputIsHeld(ViewController* controller, const QString& shown);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    friend class Storyboard;

    void finishDismissal(bool animated, const std::function<void()>& completion);
    void unwind(const QString& identifier, const QByteArray& action, QObject* sender);
    // This screen and the children on screen below it, nearest first.
    QList<ViewController*> withChildrenOnScreen();
    ViewController* containerOrFormerParent() const;
    void layoutPresentedView();
    std::function<void(double)> slideStep(const QPointer<ViewController>& presented, bool appearing);

    QPointer<View> m_view;
    bool m_loadingView = false;
    QString m_title;
    NavigationItem* m_navigationItem = nullptr;
    TabBarItem* m_tabBarItem = nullptr;
    QPointer<ViewController> m_parent;
    // The container that last held this screen, kept after it left so that a screen popped during its own
    // segue still finds its way back.
    QPointer<ViewController> m_formerParent;
    Storyboard* m_storyboard = nullptr;
    QString m_sceneIdentifier;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<QWidget> m_presentationHost;
    // Where the keys went before the presentation; they go there again once it is dismissed.
    QPointer<QWidget> m_focusBeforePresentation;
    ModalPresentationStyle m_modalPresentationStyle = ModalPresentationStyle::FullScreen;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_pendingAnimated = false;
    bool m_coveredByPresentation = false;
    Transition m_presentation;
};

}  // namespace ui
