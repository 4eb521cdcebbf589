#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace ui {

// Keeps the person's pointer input (mouse, wheel, touch) from every screen while something moves on screen, as
// the platform ignores touches during its transitions and animations. Keys for the focused text input still reach
// it, so that nothing typed is lost; keys that move the focus or answer a form wait until the hold lifts and then
// come in order. Other keys are kept back like taps. Holds nest; input flows again once the last one is released.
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

    struct WaitingKey {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };

    int m_holds = 0;
    std::vector<WaitingKey> m_waitingKeys;
};

}  // namespace ui
