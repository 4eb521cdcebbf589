/*
 * Tests backend::Value: which kind each constructor gives, and which accessors answer for each
 * kind. It also checks how numbers convert between integer and double, and that a list of texts
 * equals the same list built from values. Finally it checks that dates compare by the instant they
 * name.
 */
#include "Platform/Backend/Value.h"

#include <gtest/gtest.h>

using backend::Value;

TEST(ValueTest, EachKindAnswersOnlyForItself)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    struct Case {
        const char* name;
        Value value;
        Value::Kind kind;
        bool text, number, isDate, list;
    };
    // Integer and double both answer toInteger, the only accessor shared by two kinds. An invalid
    // QDateTime gives a null Value rather than a date.
    const std::vector<Case> cases = {
        {"null", Value(), Value::Kind::Null, false, false, false, false},
        {"text", Value("abc"), Value::Kind::Text, true, false, false, false},
        {"integer", Value(qint64(42)), Value::Kind::Integer, false, true, false, false},
        {"double", Value(2.5), Value::Kind::Double, false, true, false, false},
        {"date", Value(date), Value::Kind::Date, false, false, true, false},
        {"list", Value(QStringList{"a"}), Value::Kind::List, false, false, false, true},
        {"invalid date is null", Value(QDateTime()), Value::Kind::Null, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.kind(), c.kind);
        EXPECT_EQ(c.value.toText().has_value(), c.text);
        EXPECT_EQ(c.value.toInteger().has_value(), c.number);
        EXPECT_EQ(c.value.toDate().has_value(), c.isDate);
        EXPECT_EQ(c.value.toList().has_value(), c.list);
    }
}

TEST(ValueTest, NumbersConvertAndListsOfTextsBecomeStringLists)
{
    // Conversion to integer cuts toward zero, so -2.9 gives -2. 1e300 is out of range and gives
    // nothing.
    EXPECT_EQ(Value(-2.9).toInteger(), -2);
    EXPECT_EQ(Value(7).toDouble(), 7.0);
    EXPECT_FALSE(Value(1e300).toInteger().has_value());
    EXPECT_EQ(Value(QStringList{"a", ""}).toStringList(), QStringList({"a", ""}));
    // A list with any non-text item has no string-list form, while an empty list gives an empty
    // string list.
    EXPECT_FALSE(Value(QList<Value>{Value("a"), Value(1)}).toStringList().has_value());
    EXPECT_EQ(Value(QList<Value>{}).toStringList(), QStringList());
    // Integer 1 and double 1.0 are different values.
    EXPECT_NE(Value(1), Value(1.0));
    // The same millisecond given in local time and in UTC makes one value.
    EXPECT_EQ(Value(QDateTime::fromMSecsSinceEpoch(5)), Value(QDateTime::fromMSecsSinceEpoch(5, Qt::UTC)));
}

// A list of texts made from texts and one made from values are the same list, whichever way it is read.
TEST(ValueTest, AListOfTextsIsOneListInEitherForm)
{
    const Value texts(QStringList{"a", "b"});
    const Value values(QList<Value>{Value("a"), Value("b")});
    EXPECT_EQ(texts, values);
    EXPECT_EQ(values, texts);
    EXPECT_EQ(texts.kind(), Value::Kind::List);
    EXPECT_EQ(texts.toList(), values.toList());
    EXPECT_EQ(values.toStringList(), texts.toStringList());
    EXPECT_NE(texts, Value(QList<Value>{Value("a"), Value(1)}));
    // A list that is a prefix of another is a different list.
    EXPECT_NE(texts, Value(QStringList{"a"}));
    EXPECT_EQ(Value(QStringList{}), Value(QList<Value>{}));
    // An empty list is still a list and differs from null.
    EXPECT_NE(Value(QStringList{}), Value());
}
