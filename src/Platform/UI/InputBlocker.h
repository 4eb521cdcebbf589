#pragma once

#include <QObject>

namespace ui {

// Keeps the person's input (mouse, keys, wheel, touch) from every screen while something moves on screen, as
// the platform ignores touches during its transitions and animations. Holds nest; input flows again once the
// last one is released.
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

    int m_holds = 0;
};

}  // namespace ui
