/*
 * Makes Font values from the installed font families, matching family and style names without
 * regard to case and keeping the installed spelling. systemFont always returns a font, using the
 * machine's general font when the family is missing, while named returns none unless both the
 * family and the style are installed. toQFont turns the point size into a pixel size for Qt.
 */
#include "Platform/UI/Font.h"

#include <QFontDatabase>
#include <QStringList>

#include <cmath>

namespace ui {

namespace {

const QString systemFamily = QStringLiteral("Lato");

QString styleFor(Font::Weight weight)
{
    switch (weight) {
    case Font::Weight::Light: return QStringLiteral("Light");
    case Font::Weight::Regular: return QStringLiteral("Regular");
    case Font::Weight::Medium: return QStringLiteral("Medium");
    case Font::Weight::Semibold: return QStringLiteral("Semibold");
    case Font::Weight::Bold: return QStringLiteral("Bold");
    }
    // Unlisted weights fall back to the regular style name.
    return QStringLiteral("Regular");
}

QFont::Weight qtWeightFor(Font::Weight weight)
{
    switch (weight) {
    case Font::Weight::Light: return QFont::Light;
    case Font::Weight::Regular: return QFont::Normal;
    case Font::Weight::Medium: return QFont::Medium;
    case Font::Weight::Semibold: return QFont::DemiBold;
    case Font::Weight::Bold: return QFont::Bold;
    }
    return QFont::Normal;
}

// The installed family whose name matches, ignoring case; empty when there is none.
QString installedFamily(const QString& family)
{
    // The whole family list is searched on each call, so every font made costs one full scan.
    const QStringList families = QFontDatabase::families();
    for (const QString& candidate : families) {
        if (candidate.compare(family, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

QString installedStyle(const QString& family, const QString& style)
{
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString& candidate : styles) {
        if (candidate.compare(style, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

}  // namespace

Font::Font(QString family, QString style, int weight, double pointSize)
    : m_family(std::move(family)), m_style(std::move(style)), m_weight(weight), m_pointSize(pointSize)
{
}

Font Font::systemFont(double pointSize, Weight weight)
{
    const QString family = installedFamily(systemFamily);
    if (family.isEmpty()) {
        // Without Lato the screens still draw, in the machine's default face.
        const QFont fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        return Font(fallback.family(), styleFor(weight), qtWeightFor(weight), pointSize);
    }
    const QString style = installedStyle(family, styleFor(weight));
    // A style the family lacks keeps the requested style name, and Qt picks the closest face for
    // it.
    return Font(family, style.isEmpty() ? styleFor(weight) : style, qtWeightFor(weight), pointSize);
}

std::optional<Font> Font::named(const QString& name, double pointSize)
{
    // The split is at the last dash, so "Foo-Bar-Light" gives family "Foo-Bar" and style "Light";
    // a trailing dash leaves an empty style and gives none.
    const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
    const QString familyPart = dash < 0 ? name : name.left(dash);
    const QString stylePart = dash < 0 ? QStringLiteral("Regular") : name.mid(dash + 1);
    if (familyPart.isEmpty() || stylePart.isEmpty())
        return std::nullopt;
    const QString family = installedFamily(familyPart);
    if (family.isEmpty())
        return std::nullopt;
    const QString style = installedStyle(family, stylePart);
    if (style.isEmpty())
        return std::nullopt;
    // The weight comes from the installed face rather than from the style name.
    return Font(family, style, QFontDatabase::weight(family, style), pointSize);
}

QString Font::name() const
{
    return m_family + QLatin1Char('-') + m_style;
}

Font Font::withSize(double pointSize) const
{
    Font copy = *this;
    copy.m_pointSize = pointSize;
    return copy;
}

QFont Font::toQFont() const
{
    QFont font(m_family);
    font.setStyleName(m_style);
    font.setWeight(QFont::Weight(m_weight));
    // A point is a device-independent pixel here, so the size is a pixel size, not a typographic one.
    font.setPixelSize(std::max(1, int(std::lround(m_pointSize))));
    return font;
}

}  // namespace ui
