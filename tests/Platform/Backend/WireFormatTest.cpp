/*
 * Tests the JSON wire format. Every Value kind, extremes and NaN included, must encode and decode
 * back to an equal value of the same kind. Malformed or unknown shapes decode to nothing. Query
 * constraints must keep their kind, key and value through a round trip, while a value that does
 * not suit its operator is refused. The last test checks NameCheck against names it must accept
 * and refuse.
 */
#include "Platform/Backend/JsonReader.h"
#include "Platform/Backend/NameCheck.h"
#include "Platform/Backend/WireFormat.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using backend::JsonReader;
using backend::Query;
using backend::Value;
using backend::WireFormat;

namespace {

// Parses the text as the only element of an array and returns that element. Text that fails to
// parse gives an undefined value.
QJsonValue parse(const char* text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

}  // namespace

TEST(WireFormatTest, EveryKindSurvivesTheTrip)
{
    // Covers both qint64 limits, negative zero, infinity, an early date and a nested list holding
    // an empty list and a null.
    const QList<Value> values = {
        Value(),
        Value(""),
        Value(QChar(0xFEFF) + QString::fromUtf16(u"text \U0001F600")),
        Value(std::numeric_limits<qint64>::max()),
        Value(std::numeric_limits<qint64>::min()),
        Value(2.5),
        Value(-0.0),
        Value(std::numeric_limits<double>::infinity()),
        Value(QDateTime::fromMSecsSinceEpoch(-62'135'596'800'001)),
        Value(QList<Value>{Value("a"), Value(3), Value(QList<Value>{}), Value()}),
    };
    for (const Value& value : values) {
        const QJsonValue json = WireFormat::encode(value);
        // The encoded value goes out as a compact array document and is read back with JsonReader
        // rather than QJsonDocument.
        const QByteArray text = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
        SCOPED_TRACE(text.toStdString());
        const auto back = WireFormat::decodeValue(JsonReader::parse(text).array().at(0));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->kind(), value.kind());
        EXPECT_EQ(*back, value);
    }
    // NaN is checked on its own because it is unequal to itself, so the equality check above could
    // not pass for it.
    const auto nan = WireFormat::decodeValue(WireFormat::encode(Value(std::nan(""))));
    ASSERT_TRUE(nan && nan->toDouble());
    EXPECT_TRUE(std::isnan(*nan->toDouble()));
}

TEST(WireFormatTest, ShapesItDoesNotKnowGiveNothing)
{
    // Each of these gives nothing: bare scalars, an empty object, integers that are not plain
    // decimal strings, out-of-range integers, a double given as a string, dates that are not whole
    // numbers in range, two kind keys together, a mixed bare array and a text key wrapped in an
    // object.
    for (const char* text : {"1", "true", "{}", R"({"int": 5})", R"({"int": "05"})", R"({"int": "+5"})",
                             R"({"int": "99999999999999999999"})", R"({"double": "1.5"})", R"({"date": 1.5})",
                             R"({"date": "1"})", R"({"date": 1e300})", R"({"int": "1", "date": 1})", R"(["a", 1])",
                             R"({"text": "a"})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(WireFormat::decodeValue(parse(text)).has_value());
    }
    // decodeValues refuses an object whose entry is a raw number. decodeObject refuses one that
    // holds only an empty values map.
    EXPECT_FALSE(WireFormat::decodeValues(parse(R"({"a": 1})")).has_value());
    EXPECT_FALSE(WireFormat::decodeObject("Meeting", parse(R"({"values": {}})")).has_value());
}

TEST(WireFormatTest, ConstraintsKeepTheirKindAndRefuseTheWrongValue)
{
    const QList<Query::Constraint> constraints = {
        {Query::Constraint::Kind::EqualTo, "host", Value("")},
        {Query::Constraint::Kind::GreaterThanOrEqualTo, "startDate", Value(QDateTime::fromMSecsSinceEpoch(5))},
        {Query::Constraint::Kind::ContainsAll, "attendees", Value(QStringList{"1"})},
    };
    const auto back = WireFormat::decodeConstraints(WireFormat::encode(constraints));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ((*back)[i].kind, constraints[i].kind);
        EXPECT_EQ((*back)[i].key, constraints[i].key);
        EXPECT_EQ((*back)[i].value, constraints[i].value);
    }
    // Each of these is refused: gte, all and lt with a text value, eq with no value, a numeric
    // key, and an object in place of the array.
    for (const char* text : {R"([{"key": "a", "op": "gte", "value": "x"}])", R"([{"key": "a", "op": "all", "value": "x"}])",
                             R"([{"key": "a", "op": "lt", "value": "x"}])", R"([{"key": "a", "op": "eq"}])",
                             R"([{"key": 1, "op": "eq", "value": "x"}])", R"({"key": "a"})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(WireFormat::decodeConstraints(parse(text)).has_value());
    }
}

// A valid name starts with an ASCII letter, followed by ASCII letters, digits or underscores, up
// to 128 characters. A 129-character name is refused.
TEST(NamesTest, WholeNameOnly)
{
    for (const char* name : {"Meeting", "a", "startDate", "a_1"})
        EXPECT_TRUE(backend::NameCheck::isValid(name)) << name;
    for (const char* name : {"", "1a", "_a", "a b", "a\n", "a;DROP", "a-b"})
        EXPECT_FALSE(backend::NameCheck::isValid(name)) << name;
    // Letters are the ASCII ones only.
    for (const QString& name :
         {QString::fromUtf8("caf\xc3\xa9"), QString::fromUtf8("\xc3\xa9t\xc3\xa9"), QString(QChar(0xff41))})
        EXPECT_FALSE(backend::NameCheck::isValid(name)) << name.toStdString();
    EXPECT_TRUE(backend::NameCheck::isValid(QString(128, 'a')));
    EXPECT_FALSE(backend::NameCheck::isValid(QString(129, 'a')));
}
