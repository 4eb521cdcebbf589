/*
 * Checks the object endpoints of the shared server through ServerFixture, in classes named by
 * uniqueName so that tests running at once never see each other's objects. One test sends values
 * of every wire kind and expects them back unchanged through create, fetch, find, replace and
 * delete. Another runs a table of where clauses built by constraint over six objects of mixed
 * kinds. A third checks ascending order for missing, null, tied and text values. The helpers date
 * and whole build the wire form of dates and whole numbers.
 */
#include "Server/ServerFixture.h"

#include <QRegularExpression>

using ObjectsTest = ServerFixture;

namespace {

// Wire form of a date: milliseconds since the epoch under "date", sent as a JSON number, which a
// double holds exactly for the values used here.
QJsonObject date(qint64 msecs)
{
    return {{"date", double(msecs)}};
}

// Wire form of a whole number: its digits as text under "int`, so values past what a double holds
// exactly, such as the 64-bit limits below, travel unchanged.
QJsonObject whole(const char* digits)
{
    return {{"int", digits}};
}

// One where clause of a find: the key, the operator's name and the value in wire form.
QJsonObject constraint(const char* key, const char* op, const QJsonValue& value)
{
    return {{"key", key}, {"op", op}, {"value", value}};
}

constexpr qint64 now = 1'800'000'000'000;
// Milliseconds in a day, 24 × 60 × 60 × 1000, so that dates around now can be years apart.
constexpr qint64 day = 86'400'000;

}  // namespace

TEST_F(ObjectsTest, ValuesKeepTheirKindsThroughCreateFetchReplaceAndDelete)
{
    const QByteArray className = uniqueName("Kinds").toLatin1();
    // Text with non-ASCII, quote, backslash and control characters, SQL-like text, the 64-bit
    // extremes, special doubles, a date before the epoch, null, a nested list and an empty list,
    // all expected back equal.
    const QJsonObject values{
        {"text", QString::fromUtf8("Grüße 👋")},
        {"injection", "'); DROP TABLE objects; --"},
        {"spaced", "a : b , \"c\" \\ {d}\n\t\u0001 "},
        {"largest", whole("9223372036854775807")},
        {"smallest", whole("-9223372036854775808")},
        {"fraction", QJsonObject{{"double", 2.5}}},
        {"notANumber", QJsonObject{{"double", "NaN"}}},
        {"infinite", QJsonObject{{"double", "-Infinity"}}},
        {"beforeEpoch", date(-1000)},
        {"later", date(now)},
        {"nothing", QJsonValue::Null},
        {"nested", QJsonArray{"a", whole("1"), QJsonArray{"b"}, QJsonValue::Null}},
        {"empty", QJsonArray{}},
    };
    const QString id = create(className, values);
    // The identifier must be 10 to 32 letters or digits; it is printed when it is not.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{10,32}$").match(id).hasMatch()) << id.toStdString();
    const QByteArray path = "/v1/classes/" + className + "/" + id.toLatin1();

    auto fetched = call("GET", path);
    ASSERT_EQ(fetched.status, 200);
    // The whole JSON is compared, so any value coming back in another kind, such as a whole number
    // as a double, fails here.
    EXPECT_EQ(fetched.json(), (QJsonObject{{"objectId", id}, {"revision", 1}, {"values", values}}));
    EXPECT_EQ(find(className), QJsonArray{fetched.json()}) << "a find gives what a fetch does";

    // A PUT replaces all values rather than merging: afterwards only "text" is left, the revision
    // goes from 1 to 2, and the answer holds only the revision.
    const QJsonObject replacement{{"text", "only this"}};
    const auto replaced = call("PUT", path, QJsonObject{{"values", replacement}});
    EXPECT_EQ(replaced.status, 200);
    EXPECT_EQ(replaced.json(), (QJsonObject{{"revision", 2}}));
    EXPECT_EQ(call("GET", path).json(), (QJsonObject{{"objectId", id}, {"revision", 2}, {"values", replacement}}));
    const auto found = find(className);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].toObject().value("revision").toInteger(), 2);

    // The first delete succeeds; after it both a fetch and a second delete give 404.
    EXPECT_EQ(call("DELETE", path).status, 200);
    EXPECT_EQ(call("GET", path).status, 404);
    EXPECT_EQ(call("DELETE", path).status, 404);
}

TEST_F(ObjectsTest, FindsSelectWithEqualToGreaterOrEqualAndContainsAll)
{
    const QString className = uniqueName("Meeting");
    // Each object's name goes into its values, so texts can list the matches by name.
    auto add = [&](const char* name, QJsonObject values) {
        values.insert("name", name);
        create(className, values);
    };
    add("a", {{"status", "Sent"}, {"host", "1"}, {"startDate", date(now)}, {"attendees", QJsonArray{"1", "2"}}});
    add("b", {{"status", "Sent"}, {"host", "2"}, {"startDate", date(now - 1)}, {"attendees", QJsonArray{"2"}}});
    add("c", {{"status", "sent"}, {"host", "1"}, {"startDate", date(now + day)}, {"attendees", QJsonArray{"1"}}});
    // d has no startDate, and its first attendee is the whole number 1 rather than the text "1".
    add("d", {{"status", "Unsent"}, {"host", "1"}, {"attendees", QJsonArray{whole("1"), "2"}}});
    add("e", {{"status", QJsonValue::Null}, {"startDate", "2100-01-01"}, {"attendees", "1"}});
    add("f", {{"attendees", QJsonArray{QJsonArray{"1", "2"}, "3"}}});

    // Each case's where clause and the names it must give, compared as lists so that order counts.
    // For example, "equal keeps kinds apart" finds nothing because every host is the text "1". In
    // "contains needs a list", e's attendees are the text "1" rather than a list, and d's 1 is a
    // whole number, so only a and c match. In "greater or equal", b at now - 1 misses.
    const struct {
        const char* name;
        QJsonArray where;
        QStringList expected;
    } cases[] = {
        {"equal text is exact", {constraint("status", "eq", "Sent")}, {"a", "b"}},
        {"equal null matches null and missing", {constraint("status", "eq", QJsonValue::Null)}, {"e", "f"}},
        {"equal keeps kinds apart", {constraint("host", "eq", whole("1"))}, {}},
        {"equal list is the whole list", {constraint("attendees", "eq", QJsonArray{"2"})}, {"b"}},
        {"greater or equal includes the boundary", {constraint("startDate", "gte", date(now))}, {"a", "c"}},
        {"a date as text is not a date", {constraint("startDate", "gte", date(now - 50 * 365 * day))}, {"a", "b", "c"}},
        {"contains all of one", {constraint("attendees", "all", QJsonArray{"2"})}, {"a", "b", "d"}},
        {"contains all of two", {constraint("attendees", "all", QJsonArray{"1", "2"})}, {"a"}},
        {"contains keeps kinds apart", {constraint("attendees", "all", QJsonArray{whole("1")})}, {"d"}},
        {"contains needs a list", {constraint("attendees", "all", QJsonArray{"1"})}, {"a", "c"}},
        {"a list element matches whole", {constraint("attendees", "all", QJsonArray{QJsonArray{"1"}})}, {}},
        {"a whole list element", {constraint("attendees", "all", QJsonArray{QJsonArray{"1", "2"}})}, {"f"}},
        {"combined",
         {constraint("attendees", "all", QJsonArray{"1"}), constraint("status", "eq", "Sent"),
          constraint("startDate", "gte", date(now))},
         {"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scoped trace names the failing case in the test output.
        EXPECT_EQ(texts(className, {{"where", c.where}}, "name"), c.expected);
    }
    // A find in a class that was never created still answers 200 and gives no results.
    EXPECT_EQ(texts(uniqueName("Nobody"), {}, "name"), QStringList());
}

TEST_F(ObjectsTest, AscendingOrderHasMissingFirstAndTiesInCreationOrder)
{
    // Seven objects: "none" has no startDate key, "null" has it as null, tie1 and tie2 share now,
    // and justAfter is 1 ms later.
    const QString className = uniqueName("Ordered");
    const struct {
        const char* name;
        QJsonValue startDate;
    } objects[] = {
        {"late", date(now + 30 * 365 * day)}, {"none", QJsonValue::Undefined}, {"early", date(now - 40 * 365 * day)},
        {"tie1", date(now)}, {"null", QJsonValue::Null}, {"tie2", date(now)}, {"justAfter", date(now + 1)},
    };
    for (const auto& object : objects) {
        QJsonObject values{{"name", object.name}};
        // Undefined marks the object created with no startDate key, unlike "null", whose key is
        // sent with null.
        if (!object.startDate.isUndefined())
            values.insert("startDate", object.startDate);
        create(className, values);
    }
    // By startDate, missing and null come first in creation order (none before null), then the
    // dates ascend, and the tie keeps creation order, tie1 before tie2.
    EXPECT_EQ(texts(className, {{"order", "startDate"}}, "name"),
              QStringList({"none", "null", "early", "tie1", "tie2", "justAfter", "late"}));
    EXPECT_EQ(texts(className, {{"order", "name"}}, "name"),
              QStringList({"early", "justAfter", "late", "none", "null", "tie1", "tie2"}));
    // A null order gives the objects in the order they were created.
    EXPECT_EQ(texts(className, {{"order", QJsonValue::Null}}, "name"),
              QStringList({"late", "none", "early", "tie1", "null", "tie2", "justAfter"}));
}
