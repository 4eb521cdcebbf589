/*
 * Tests DebugForm, which writes texts, optionals, dates and lists as quoted, escaped debug
 * strings. A table covers escaping, and single checks cover the other forms.
 */
#include "Model/DebugForm.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// Builds a QString from raw UTF-16 units with no conversion, so cases can hold lone surrogates
// that UTF-8 text cannot express.
QString utf16(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar*>(units.begin()), static_cast<qsizetype>(units.size()));
}

TEST(DebugForm, TextEscapesQuotesBackslashesAndControlCharacters)
{
    struct Case {
        const char* name;
        QString value;
        QString form;
    };
    // Quotes, backslashes and control units are escaped, while other non-ASCII text is kept. Named
    // controls use their letter, and the others use lower-case unpadded hex. Lone surrogates
    // become U+FFFD. U+FEFF is dropped, even between two lone surrogates, which still get one
    // replacement each.
    const std::vector<Case> cases = {
        {"empty", "", "\"\""},
        {"plain", "budget 2027", "\"budget 2027\""},
        {"quote and backslash", "say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {"named controls", utf16({u'\t', u'\n', u'\r', 0}), "\"\\t\\n\\r\\0\""},
        {"other controls in hex", utf16({0x01, 0x1b, 0x1f, 0x20}), "\"\\u{1}\\u{1b}\\u{1f} \""},
        {"delete and C1 controls", utf16({0x7e, 0x7f, 0x85, 0x9f, 0xa0}),
         QString("\"~\\u{7f}\\u{85}\\u{9f}") + QChar(0xa0) + "\""},
        {"non-ASCII kept", QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x8e\x89 \xe2\x80\xa8"),
         QString::fromUtf8("\"caf\xc3\xa9 \xf0\x9f\x8e\x89 \xe2\x80\xa8\"")},
        {"lone surrogates become replacement characters", utf16({u'a', 0xd800, u'b', 0xdc00}),
         utf16({u'"', u'a', 0xfffd, u'b', 0xfffd, u'"'})},
        {"pair kept, zero width no-break spaces left out", utf16({0xfeff, 0xd83d, 0xde00, 0xfffe, 0xfeff}),
         utf16({u'"', 0xd83d, 0xde00, 0xfffe, u'"'})},
        {"lone surrogates around a no-break space", utf16({0xdc00, 0xfeff, 0xdbff}), utf16({u'"', 0xfffd, 0xfffd, u'"'})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DebugForm::text(c.value), c.form) << c.name;
}

TEST(DebugForm, OptionalsDatesAndLists)
{
    EXPECT_EQ(DebugForm::optionalText(std::nullopt), "nil");
    EXPECT_EQ(DebugForm::optionalText(QString("a\"")), "Optional(\"a\\\"\")");
    const QDateTime instant(QDate(2027, 3, 3), QTime(9, 5, 7, 450), QTimeZone(3600));
    // Converted to UTC: 09:05 at +01:00 gives 08:05, and the milliseconds are dropped.
    EXPECT_EQ(DebugForm::optionalDate(instant), "Optional(2027-03-03 08:05:07 +0000)");
    EXPECT_EQ(DebugForm::optionalDate(std::nullopt), "nil");
    // Years are padded to four digits.
    EXPECT_EQ(DebugForm::date(QDateTime(QDate(7, 1, 2), QTime(0, 0, 9), QTimeZone::utc())), "0007-01-02 00:00:09 +0000");
    EXPECT_EQ(DebugForm::textList({}), "[]");
    // textList quotes and escapes each element, while list joins its elements as given.
    EXPECT_EQ(DebugForm::textList({"", "x,y", "\n"}), "[\"\", \"x,y\", \"\\n\"]");
    EXPECT_EQ(DebugForm::list({"a (relevant to: [])", "b"}), "[a (relevant to: []), b]");
}

}  // namespace
