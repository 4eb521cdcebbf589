/*
 * Checks ui::TextChange: between() must find the single replacement that turns one text into
 * another, with ranges counted in UTF-16 code units, and appliedTo() must rebuild the second text
 * from the first. The last test applies an edit whose range runs past the end of the text.
 */
#include "Platform/UI/TextChange.h"

#include <gtest/gtest.h>

namespace {

TEST(TextChangeTest, SmallestEditBetweenTwoTexts)
{
    // Each of these takes two UTF-16 code units, as the expected ranges show, so an edit involving
    // one has length 2.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x81");
    const struct {
        QString before;
        QString after;
        ui::TextRange range;
        QString replacement;
    } cases[] = {
        {"", "a", {0, 0}, "a"},
        {"abc", "abXc", {2, 0}, "X"},
        {"abc", "ac", {1, 1}, ""},
        {"abc", "", {0, 3}, ""},
        {"abc", "aXYc", {1, 1}, "XY"},
        {"ab", "ab" + smile, {2, 0}, smile},
        {"a" + smile, "a", {1, 2}, ""},
        // Two emoji sharing their high surrogate: the edit takes the whole pair.
        {smile, grin, {0, 2}, grin},
        {"x" + smile + "y", "x" + grin + "y", {1, 2}, grin},
    };
    for (const auto& c : cases) {
        const ui::TextChange edit = ui::TextChange::between(c.before, c.after);
        EXPECT_EQ(edit.range, c.range) << c.before.toStdString() << " -> " << c.after.toStdString();
        EXPECT_EQ(edit.replacement, c.replacement) << c.before.toStdString() << " -> " << c.after.toStdString();
        EXPECT_EQ(edit.appliedTo(c.before), c.after);
    }
}

TEST(TextChangeTest, AppliedToAShorterTextStaysInside)
{
    // Location 5, length 3: on the empty text the range shrinks to nothing, giving Z with the
    // caret at 1; on eight letters it replaces fgh.
    const ui::TextChange edit{{5, 3}, "Z"};
    EXPECT_EQ(edit.appliedTo(""), "Z");
    EXPECT_EQ(edit.caretAfter(""), 1);
    EXPECT_EQ(edit.appliedTo("abcdefgh"), "abcdeZ");
}

}  // namespace
