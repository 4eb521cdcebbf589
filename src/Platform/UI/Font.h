#pragma once

#include <QFont>
#include <QString>

#include <optional>

namespace ui {

// A typeface at a size in points. The system font is Lato; other faces are found by name.
class Font {
public:
    enum class Weight { Light, Regular, Medium, Semibold, Bold };

    static Font systemFont(double pointSize, Weight weight = Weight::Regular);
    // A face by its name, "Family-Style" as in "Lato-Light" or "Lato-Semibold" (a bare family is its regular
    // face); none when no installed face has that name.
    static std::optional<Font> named(const QString& name, double pointSize);

    // The face's name in the "Family-Style" form.
    QString name() const;
    QString familyName() const { return m_family; }
    QString styleName() const { return m_style; }
    double pointSize() const { return m_pointSize; }
    Font withSize(double pointSize) const;

    QFont toQFont() const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    Font(QString family, QString style, int weight, double pointSize);

    QString m_family;
    QString m_style;
    int m_weight = QFont::Normal;
    double m_pointSize = 17;
};

}  // namespace ui
