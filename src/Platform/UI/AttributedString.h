#pragma once

#include "Platform/UI/Color.h"

#include <QList>
#include <QString>

#include <optional>

namespace ui {

// A text with attributes over ranges counted in UTF-16 code units. Where no run gives a colour, the showing
// label's own applies.
class AttributedString {
public:
    struct Run {
        qsizetype location = 0;
        qsizetype length = 0;
        std::optional<Color> foregroundColor;
        friend bool operator==(const Run&, const Run&) = default;
    };

    AttributedString() = default;
    explicit AttributedString(const QString& string) : m_string(string) {}

    const QString& string() const { return m_string; }
    qsizetype length() const { return m_string.size(); }
    const QList<Run>& runs() const { return m_runs; }

    // A range reaching outside the text is cut to the text; an empty one adds nothing.
    void addForegroundColor(const Color& color, qsizetype location, qsizetype length);

    // The colour at a code unit, after every run that covers it; none where no run gives one.
    std::optional<Color> foregroundColorAt(qsizetype index) const;

    friend bool operator==(const AttributedString&, const AttributedString&) = default;

private:
    bool clamp(qsizetype& location, qsizetype& length) const;

    QString m_string;
    QList<Run> m_runs;
};

}  // namespace ui
