/*
 * Keeps colour runs over a string, each cut to the text when it is added, and finds a code unit's
 * colour by scanning all runs, so the latest covering run wins.
 */
#include "Platform/UI/AttributedString.h"

#include <algorithm>

namespace ui {

bool AttributedString::clamp(qsizetype& location, qsizetype& length) const
{
    const qsizetype start = std::clamp<qsizetype>(location, 0, m_string.size());
    // A negative length counts as zero; location -2 and length 5 on a 10-unit text give start 0
    // and end 3, so the length becomes 3.
    const qsizetype end = std::clamp<qsizetype>(location + std::max<qsizetype>(length, 0), 0, m_string.size());
    location = start;
    length = end - start;
    return length > 0;
}

void AttributedString::addForegroundColor(const Color& color, qsizetype location, qsizetype length)
{
    if (clamp(location, length))
        m_runs.append(Run{location, length, color});
}

std::optional<Color> AttributedString::foregroundColorAt(qsizetype index) const
{
    std::optional<Color> color;
    for (const Run& run : m_runs) {
        if (run.foregroundColor && index >= run.location && index < run.location + run.length)
            color = run.foregroundColor;
    }
    return color;
}

}  // namespace ui
