/*
 * Works out one edit, a range of the old text and what replaced it, that turns one text into
 * another. It does so in three ways: by trimming the common start and end, by checking the new
 * text against the selection the edit replaced, or by checking a document's reported position and
 * counts against both texts. The last two give none when the texts don't fit, and callers then
 * fall back to the diff. Ranges are in UTF-16 units, and applying an edit clamps its range to the
 * text given.
 */
#include "Platform/UI/TextChange.h"

#include <algorithm>

namespace ui {

TextChange TextChange::between(const QString& before, const QString& after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    // "cat" to "cart" shares a prefix of 2.
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    // A prefix ending on the first half of a pair backs off one, so the pair is replaced whole.
    if (prefix > 0 && before.at(prefix - 1).isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    // The suffix may not reach into the prefix. For "cat" to "cart", at most 1 ("t") is shared, so
    // the edit is {2, 0} with "r". For "aa" to "aaa" the suffix is 0 and the edit is {2, 0} with
    // "a".
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    if (suffix > 0 && before.at(before.size() - suffix).isLowSurrogate())
        --suffix;
    TextChange edit;
    edit.range = TextRange{prefix, before.size() - prefix - suffix};
    edit.replacement = after.mid(prefix, after.size() - prefix - suffix);
    return edit;
}

std::optional<TextChange> TextChange::atSelection(const QString& before, const TextRange& selection, const QString& after)
{
    // The selection may lie outside the text; it is clamped to it.
    const qsizetype start = std::clamp<qsizetype>(selection.location, 0, before.size());
    const qsizetype end = std::clamp<qsizetype>(selection.end(), start, before.size());
    const qsizetype kept = before.size() - (end - start);
    // Everything outside the selection must survive. For "hello" with {1, 3} selected and "hYo"
    // after, 2 code units are kept and the edit is {1, 3} with "Y".
    if (after.size() >= kept && after.startsWith(QStringView(before).left(start))
        && after.endsWith(QStringView(before).mid(end)))
        return TextChange{TextRange{start, end - start}, after.mid(start, after.size() - kept)};
    // Otherwise only a deletion from a caret with no selection fits.
    const qsizetype removed = before.size() - after.size();
    if (start != end || removed <= 0)
        return std::nullopt;
    // Backspace, then forward delete, from the caret.
    if (start >= removed && after == before.left(start - removed) + before.mid(start))
        return TextChange{TextRange{start - removed, removed}, QString()};
    // For "abcd" with the caret at 1 and "acd" after, backspace would give "bcd", so this is {1,
    // 1}. Where both fit ("aab", caret 1, "ab"), backspace wins with {0, 1}.
    if (after == before.left(start) + before.mid(start + removed))
        return TextChange{TextRange{start, removed}, QString()};
    return std::nullopt;
}

std::optional<TextChange> TextChange::reported(const QString& before, qsizetype position, qsizetype removed,
                                           qsizetype added, const QString& after)
{
    if (position < 0 || position > before.size() || removed < 0 || added < 0)
        return std::nullopt;
    // For "ab" with position 1, 2 removed, 3 added and "aXY" after: 1 is beyond the end, so 1 is
    // removed and 2 are added, giving {1, 1} with "XY".
    const qsizetype beyond = std::max<qsizetype>(0, position + removed - before.size());
    removed -= beyond;
    added = std::min(added - beyond, after.size() - position);
    if (added < 0)
        return std::nullopt;
    TextChange edit{TextRange{position, removed}, after.mid(position, added)};
    // A report that doesn't rebuild `after` exactly is refused.
    if (edit.appliedTo(before) != after)
        return std::nullopt;
    return edit;
}

QString TextChange::appliedTo(const QString& text) const
{
    // A range past the end of the text applies at its end.
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(range.end(), start, text.size());
    return text.left(start) + replacement + text.mid(end);
}

qsizetype TextChange::caretAfter(const QString& text) const
{
    // The edit {2, 0} with "r" puts the caret at 3.
    return std::clamp<qsizetype>(range.location, 0, text.size()) + replacement.size();
}

}  // namespace ui
