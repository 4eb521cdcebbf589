#pragma once

#include "Platform/UI/TextRange.h"

#include <QString>

namespace ui {

// One change of a text: the range it replaces and what it puts there.
struct TextEdit {
    TextRange range;
    QString replacement;

    // The smallest edit that turns `before` into `after`; it never splits a surrogate pair.
    static TextEdit between(const QString& before, const QString& after);
    // The edit applied to a text, its range cut to that text.
    QString appliedTo(const QString& text) const;
    // Where the caret stands after the edit.
    qsizetype caretAfter(const QString& text) const;

    friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

}  // namespace ui
