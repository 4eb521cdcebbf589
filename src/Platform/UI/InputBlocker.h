#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace ui {

// Keeps the person's pointer input (mouse, wheel, touch) from every screen while something moves on screen, as
// the platform ignores touches during its transitions and animations. Keys for the focused text input still reach
// it; every other key (one that moves the focus or answers a form, or one typed before the screen on its way has
// focused its input) waits until the hold lifts, and then they all come in order to the text input that has the
// focus by then, so that nothing typed is lost; without one, a key typed into an input goes back to it and any
// other is kept back like a tap. Holds nest; input flows again once the last one is released.
class InputBlocker : public QObject {
    Q_OBJECT
public:
    static void hold();
    static void release();
    static bool isHolding();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputBlocker() = default;
    static InputBlocker& shared();
    void deliverWaitingKeys();
    void sendWaitingKeys();

    struct WaitingKey {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
        bool typedIntoInput = false;
    };

    int m_holds = 0;
    std::vector<WaitingKey> m_waitingKeys;
};

}  // namespace ui
