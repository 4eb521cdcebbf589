#pragma once

#include <QRectF>

namespace ui {

// The device's screen: the size, in points, of the phone-sized window. Tests declare smaller screens.
class Screen {
public:
    static Screen& main();

    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF& bounds) { m_bounds = bounds; }

    static constexpr QSizeF defaultSize{375, 667};

private:
    Screen() = default;
    QRectF m_bounds{QPointF(0, 0), defaultSize};
};

}  // namespace ui
