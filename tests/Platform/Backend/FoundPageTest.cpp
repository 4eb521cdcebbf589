/*
 * Checks FoundPage::read, which turns one page of query results in JSON into objects plus an
 * optional continuation text. The first test compares each object with what JsonReader::parse
 * followed by WireFormat::decodeObject gives for the same result, so the page reader must agree
 * with that path. The second lists malformed inputs, and each one must give no page at all.
 */
#include "Platform/Backend/FoundPage.h"
#include "Platform/Backend/JsonReader.h"
#include "Platform/Backend/WireFormat.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using backend::FoundPage;
using backend::JsonReader;
using backend::WireFormat;

namespace {

// Byte order mark bytes, placed inside strings to check that they are kept.
const QByteArray bom("\xEF\xBB\xBF");

}  // namespace

TEST(FoundPageTest, APageGivesWhatTheDocumentReaderAndTheWireFormatGive)
{
    // Covers tagged values (an int at the 64-bit minimum, doubles including "-Infinity", a date),
    // nested lists, null, every escape including a surrogate pair, unknown fields, a revision
    // written as the text "7", a negative revision and a repeated key "a". A trailing CRLF follows
    // the document.
    const QByteArray json = "{ \"results\" : [\n"
                            "{\"objectId\":\"abcdefghij\",\"revision\":3,\"values\":{"
                            "\"text\":\"Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x91\x8B\",\"marked\":\"" + bom + "a" + bom + "\","
                            "\"escaped\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\\ufeff\",\"empty\":\"\","
                            "\"whole\":{\"int\":\"-9223372036854775808\"},\"fraction\":{\"double\":-2.5e-3},"
                            "\"infinite\":{\"double\":\"-Infinity\"},\"when\":{\"date\":1828371245554},"
                            "\"nothing\":null,\"nested\":[\"a\",[{\"int\":\"1\"},[]],null],\"texts\":[\"x\",\"y\"]}},\n"
                            "\t{\"values\":{},\"unknown\":[true,false,{\"a\":[1.5e10]}],\"revision\":\"7\","
                            "\"objectId\":\"klmnopqrst\"},"
                            "{\"objectId\":\"uvwxyzabcd\",\"revision\":-1,\"values\":{\"a\":\"1\",\"a\":\"2\"}}"
                            "],\"continuation\":\"WzEsMF0\"}\r\n";
    const auto page = FoundPage::read(json);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->continuation, QStringLiteral("WzEsMF0"));

    const QJsonArray results = JsonReader::parse(json).object().value("results").toArray();
    ASSERT_EQ(page->objects.size(), results.size());
    // The text "7" and the number -1 both read as revision 0.
    const QList<qint64> revisions{3, 0, 0};
    for (qsizetype i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(i);
        // Only the id and the values are compared with decodeObject. The revision is checked
        // against the list above, and the repeated key must resolve the same way in both readers.
        const auto expected = WireFormat::decodeObject("Thing", results[i]);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(page->objects[i].objectId, expected->objectId);
        EXPECT_EQ(page->objects[i].values.toMap(), expected->values);
        EXPECT_EQ(page->objects[i].revision, revisions[i]);
    }
    // Marks inside the string are kept, both at its start and at its end.
    EXPECT_EQ(*page->objects[0].values.find("marked")->toText(), QChar(0xFEFF) + QString("a") + QChar(0xFEFF));

    // A continuation that is not a text is dropped, but the page is still read.
    const auto last = FoundPage::read(R"({"results": [], "continuation": 5})");
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(last->objects.isEmpty());
    EXPECT_FALSE(last->continuation.has_value()) << "only a text goes on";
}

TEST(FoundPageTest, TextsAndShapesItDoesNotKnowGiveNothing)
{
    // Wraps one value as the only key in the only result's values.
    const auto page = [](const QByteArray& values) {
        return R"({"results": [{"objectId": "abcdefghij", "values": {"a": )" + values + "}}]}";
    };
    // Nesting 5000 levels deep must give no page, whether it sits inside a value or in a field
    // outside results that is otherwise ignored.
    const QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    // The "cut short" case chops off the two closing braces. Numbers must follow JSON form: no
    // leading zero, and at least one digit. A date must be a whole number. A tagged value needs
    // exactly one known tag. A bare true or a bare number is not accepted as a value.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty", ""},
        {"not an object", "[]"},
        {"no results", R"({"continuation": "a"})"},
        {"results not a list", R"({"results": {}})"},
        {"a result not an object", R"({"results": [1]})"},
        {"no identifier", R"({"results": [{"values": {}}]})"},
        {"an identifier not a text", R"({"results": [{"objectId": 1, "values": {}}]})"},
        {"no values", R"({"results": [{"objectId": "abcdefghij"}]})"},
        {"cut short", page("\"a\"").chopped(2)},
        {"more after the page", page("\"a\"") + " {}"},
        {"a trailing comma", R"({"results": [],})"},
        {"a truth value", page("true")},
        {"a bare number", page("1")},
        {"an unknown tag", page(R"({"text": "a"})")},
        {"two tags", page(R"({"int": "1", "date": 1})")},
        {"an integer with a leading zero", page(R"({"int": "01"})")},
        {"a number with a leading zero", page(R"({"date": 01})")},
        {"a number without digits", page(R"({"date": -})")},
        {"a date that is no whole number", page(R"({"date": 1.5})")},
        {"bytes that are not UTF-8", page("\"\xC3\"")},
        {"a control character in a text", page("\"a\nb\"")},
        {"an unknown escape", page(R"("\x41")")},
        {"a short unicode escape", page(R"("\u12")")},
        {"a unicode escape that is not hexadecimal", page(R"("\u12g4")")},
        {"nested without end", page(deep)},
        {"skipped nested without end", R"({"other": )" + deep + R"(, "results": []})"},
    };
    for (const auto& [name, json] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FoundPage::read(json).has_value());
    }
}
