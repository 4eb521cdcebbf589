/*
 * Finds the smallest single-range edit between two texts by trimming their common start and end,
 * never splitting a surrogate pair. It applies such an edit to a text, or finds the caret after
 * it, with the range clamped to that text.
 */
#include "Platform/UI/TextEdit.h"

#include <algorithm>

namespace ui {

TextEdit TextEdit::between(const QString& before, const QString& after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    // A shared start ending on a pair's first half gives that half back.
    if (prefix > 0 && before.at(prefix - 1).isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    // Bounded by what the prefix left, so the two never overlap: "aa" to "aaa" gives {2, 0} with
    // "a".
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    if (suffix > 0 && before.at(before.size() - suffix).isLowSurrogate())
        --suffix;
    TextEdit edit;
    edit.range = TextRange{prefix, before.size() - prefix - suffix};
    edit.replacement = after.mid(prefix, after.size() - prefix - suffix);
    return edit;
}

QString TextEdit::appliedTo(const QString& text) const
{
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(range.end(), start, text.size());
    // A range longer than the text is cut at its end.
    return text.left(start) + replacement + text.mid(end);
}

qsizetype TextEdit::caretAfter(const QString& text) const
{
    return std::clamp<qsizetype>(range.location, 0, text.size()) + replacement.size();
}

}  // namespace ui
