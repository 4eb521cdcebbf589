/*
 * Converts a colour to QColor, first clamping each component into 0..1, so 1.2 becomes 1 and -0.1
 * becomes 0.
 */
#include "Platform/UI/Color.h"

#include <algorithm>

namespace ui {

namespace {
double unit(double value) { return std::clamp(value, 0.0, 1.0); }
}  // namespace

QColor Color::toQColor() const
{
    return QColor::fromRgbF(float(unit(m_red)), float(unit(m_green)), float(unit(m_blue)), float(unit(m_alpha)));
}

}  // namespace ui
