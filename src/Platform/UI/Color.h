#pragma once

#include <QColor>

#include <algorithm>

namespace ui {

// A colour as the screens name it: red, green, blue and alpha in 0..1. A value in this header alone, so that
// a library which names colours (TovraColor) needs no link to the toolkit.
class Color {
public:
    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha = 1.0)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha) {}

    static Color fromWhite(double white, double alpha = 1.0) { return Color(white, white, white, alpha); }

    static Color clear() { return Color(0, 0, 0, 0); }
    static Color white() { return Color(1, 1, 1); }
    static Color black() { return Color(0, 0, 0); }
    static Color lightGray() { return fromWhite(2.0 / 3.0); }
    static Color gray() { return fromWhite(0.5); }
    static Color darkGray() { return fromWhite(1.0 / 3.0); }
    static Color red() { return Color(1, 0, 0); }
    static Color green() { return Color(0, 1, 0); }
    static Color blue() { return Color(0, 0, 1); }
    // The platform's tint for system buttons and links.
    static Color systemBlue() { return Color(0.0, 122.0 / 255.0, 1.0); }

    double redComponent() const { return m_red; }
    double greenComponent() const { return m_green; }
    double blueComponent() const { return m_blue; }
    double alphaComponent() const { return m_alpha; }

    Color withAlpha(double alpha) const { return Color(m_red, m_green, m_blue, alpha); }
    bool isClear() const { return m_alpha <= 0.0; }

    QColor toQColor() const
    {
        const auto unit = [](double value) { return float(std::clamp(value, 0.0, 1.0)); };
        return QColor::fromRgbF(unit(m_red), unit(m_green), unit(m_blue), unit(m_alpha));
    }
    operator QColor() const { return toQColor(); }

    friend bool operator==(const Color&, const Color&) = default;

private:
    double m_red = 0;
    double m_green = 0;
    double m_blue = 0;
    double m_alpha = 0;
};

}  // namespace ui
