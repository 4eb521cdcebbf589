#pragma once

#include "Platform/UI/TextRange.h"

#include <QString>

#include <optional>

namespace ui {

// One change of a text: the range it replaces and what it puts there.
struct TextChange {
    TextRange range;
    QString replacement;

    // The smallest edit that turns `before` into `after`; it never splits a surrogate pair.
    static TextChange between(const QString& before, const QString& after);
    // The edit that replaced the selection (typing, a paste, a cut) or, with no selection, deleted next to the
    // caret there; none when `after` did not come about that way (undo, a drop).
    static std::optional<TextChange> atSelection(const QString& before, const TextRange& selection, const QString& after);
    // The change a document reported, checked against both texts: a report may reach one past the end (the
    // document's last paragraph mark); none when it does not account for `after`.
    static std::optional<TextChange> reported(const QString& before, qsizetype position, qsizetype removed,
                                            qsizetype added, const QString& after);
    // The edit applied to a text, its range cut to that text.
    QString appliedTo(const QString& text) const;
    // Where the caret stands after the edit.
    qsizetype caretAfter(const QString& text) const;

    friend bool operator==(const TextChange&, const TextChange&) = default;
};

}  // namespace ui
