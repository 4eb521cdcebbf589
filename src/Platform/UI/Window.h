#pragma once

#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"

#include <QPointer>

namespace ui {

// The application's phone-sized top-level window. Its root view controller's view fills it; presented screens
// lie over that. Once shown, it keeps its size: the layouts are made for one screen.
class Window : public View {
    Q_OBJECT
public:
    // A window of the main screen's size.
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    ViewController* rootViewController() const { return m_rootViewController; }
    // Takes ownership; the previous root is released.
    void setRootViewController(ViewController* controller);

    // Shows the window at the size it has, which the person cannot change; its root appears.
    void makeKeyAndVisible();

    void layoutSubviews() override;

signals:
    // The person closed the window.
    void closing();
    void activationChanged(bool active);
    void minimizedChanged(bool minimized);
    void shownChanged(bool shown);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<ViewController> m_rootViewController;
};

}  // namespace ui
