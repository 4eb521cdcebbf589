/*
 * Runs queries against each backend engine and against the embedded store, and checks which
 * objects a find returns and in what order. add only starts a background save, so every test waits
 * for background work before it queries. names turns a query's results into their "name" texts, so
 * each expectation reads as a plain list. The cases cover equality on text, null and lists, range
 * and contains-all constraints, one ascending order across mixed kinds, ties kept in creation
 * order, refused class and key names, answers longer than a server page, and damaged stored fields
 * that read as missing.
 */
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Document.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/Query.h"

#include "Support/BackendEngineTest.h"
#include "Support/TemporaryBackend.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

using backend::Error;
using backend::Object;
using backend::Query;
using backend::Value;

namespace {

// Starts saving an object called name that holds the values; the order of adding is the order of creation.
void add(const QString& className, const QString& name, const std::vector<std::pair<QString, Value>>& values)
{
    Object object(className);
    // The name is set before the values, so a "name" among the values would replace it.
    object.setValue("name", name);
    for (const auto& [key, value] : values)
        object.setValue(key, value);
    // Returns before the save is done; a find sees the object only after
    // TemporaryBackend::waitForBackgroundWork.
    object.saveInBackground();
}

// Runs the find synchronously and lists each result's "name" in the order the query gave them,
// with "?" for a name that is not text. A find error fails the current test, but whatever objects
// came back are still listed.
QStringList names(const Query& query)
{
    std::optional<Error> error;
    const QList<Object> objects = query.findObjects(error);
    EXPECT_FALSE(error.has_value()) << (error ? error->debugText().toStdString() : "");
    QStringList result;
    for (const Object& object : objects)
        result << object.value("name")->toText().value_or("?");
    return result;
}

// A fixed instant instead of the clock, so date comparisons come out the same on every run; the
// tests offset it by milliseconds, days or years.
const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000);

// Parameterized over the engines; each test starts signed in on the server.
class QueryTest : public BackendEngineTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the sign-in comes after it.
        BackendEngineTest::SetUp();
        signInOnServer();
    }

    // Sends the class name through the fixture's name(), so queries must name their class the same
    // way, as in Query(name("Meeting")).
    void add(const QString& name, const std::vector<std::pair<QString, Value>>& values, const QString& className = "Meeting")
    {
        ::add(this->name(className), name, values);
    }
};

// Has no engine parameter; the TemporaryBackend lives for one test, and the test reaches its file
// through Client::databasePath.
class EmbeddedQueryTest : public ::testing::Test {
protected:
    TemporaryBackend backend;
};

}  // namespace

// Runs every TEST_P of QueryTest once for each engine that BackendEngineTest::engines() lists, and
// labels each run with engineName.
INSTANTIATE_TEST_SUITE_P(Engines, QueryTest, ::testing::ValuesIn(BackendEngineTest::engines()),
                         BackendEngineTest::engineName);

TEST_P(QueryTest, ConstraintsSelectInTheStore)
{
    add("a", {{"status", "Sent"}, {"host", "1"}, {"startDate", now}, {"attendees", QStringList{"1", "2"}}});
    add("b", {{"status", "Sent"}, {"host", "2"}, {"startDate", now.addMSecs(-1)}, {"attendees", QStringList{"2"}}});
    // Its status differs from "Sent" only in case, so it shows whether equality on text is exact.
    add("c", {{"status", "sent"}, {"host", "1"}, {"startDate", now.addDays(1)}, {"attendees", QStringList{"1"}}});
    // Its attendees mix a whole number with a text, so contains-all must compare kinds as well as
    // values.
    add("d", {{"status", "Unsent"}, {"host", "1"}, {"attendees", QList<Value>{Value(1), Value("2")}}});
    // Its startDate is text, not a date, and its attendees is one text, not a list.
    add("e", {{"status", Value()}, {"startDate", "2100-01-01"}, {"attendees", "1"}});
    // Stored in another class, so no Meeting query may return it.
    add("f", {{"status", "Sent"}}, "Other");
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());

    struct Case {
        const char* name;
        Query query;
        QStringList expected;
    };
    // Traces: "equal number" finds nothing because every host is stored as text. ">= now" keeps a
    // (at now) and c (one day later) and drops b, which is 1 ms before. "contains keeps kinds
    // apart" finds only d, the one list holding the whole number 1. "contains needs a list" drops
    // e, whose attendees is a lone text "1".
    std::vector<Case> cases = {
        {"equal text is exact", Query(name("Meeting")).whereKeyEqualTo("status", "Sent"), {"a", "b"}},
        {"equal null matches null and missing", Query(name("Meeting")).whereKeyEqualTo("status", Value()), {"e"}},
        {"equal number", Query(name("Meeting")).whereKeyEqualTo("host", 1), {}},
        {"greater or equal includes the boundary", Query(name("Meeting")).whereKeyGreaterThanOrEqualTo("startDate", now),
         {"a", "c"}},
        {"a date as text is not a date", Query(name("Meeting")).whereKeyGreaterThanOrEqualTo("startDate", now.addYears(-50)),
         {"a", "b", "c"}},
        {"contains all of one", Query(name("Meeting")).whereKeyContainsAll("attendees", {Value("2")}), {"a", "b", "d"}},
        {"contains all of two", Query(name("Meeting")).whereKeyContainsAll("attendees", {Value("1"), Value("2")}), {"a"}},
        {"contains keeps kinds apart", Query(name("Meeting")).whereKeyContainsAll("attendees", {Value(1)}), {"d"}},
        {"contains needs a list", Query(name("Meeting")).whereKeyContainsAll("attendees", {Value("1")}), {"a", "c"}},
        {"combined", Query(name("Meeting"))
                         .whereKeyContainsAll("attendees", {Value("1")})
                         .whereKeyEqualTo("status", "Sent")
                         .whereKeyGreaterThanOrEqualTo("startDate", now),
         {"a"}},
        {"other class", Query(name("Other")), {"f"}},
        {"unknown class", Query("Nobody"), {}},
    };
    for (const Case& c : cases) {
        // Labels each failure with its case; EXPECT_EQ lets the remaining cases run after a
        // mismatch.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(c.query), c.expected);
    }
}

TEST_P(QueryTest, AscendingOrderIsChronologicalWithMissingFirstAndTiesInCreationOrder)
{
    add("late", {{"startDate", now.addYears(30)}});
    add("none", {});
    add("early", {{"startDate", now.addYears(-40)}});
    add("tie1", {{"startDate", now}});
    add("null", {{"startDate", Value()}});
    add("tie2", {{"startDate", now}});
    add("justAfter", {{"startDate", now.addMSecs(1)}});
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // Missing and null start dates come first, in creation order ("none" before "null"). Dates
    // follow chronologically, and the equal tie1 and tie2 keep their creation order.
    EXPECT_EQ(names(Query(name("Meeting")).orderByAscending("startDate")),
              QStringList({"none", "null", "early", "tie1", "tie2", "justAfter", "late"}));
    // Sorting by name is plain text order, so "justAfter" comes before "late".
    EXPECT_EQ(names(Query(name("Meeting")).orderByAscending("name")),
              QStringList({"early", "justAfter", "late", "none", "null", "tie1", "tie2"}));
}

TEST_P(QueryTest, BadNamesGiveAnErrorAndNoObjects)
{
    add("a", {});
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // Each query names a class or key that the store refuses: one with a space, one with trailing
    // SQL text, one with a newline.
    for (Query query : {Query("Bad Class"), Query(name("Meeting")).whereKeyEqualTo("a b", "x"),
                        Query(name("Meeting")).orderByAscending("name; DROP TABLE objects"),
                        Query(name("Meeting")).whereKeyEqualTo("status\n", "x"), Query("Meeting\n")}) {
        std::optional<Error> error;
        EXPECT_TRUE(query.findObjects(error).isEmpty());
        EXPECT_TRUE(error.has_value());
    }
    // The stored object is still found, so the refused queries left the store as it was.
    EXPECT_EQ(names(Query(name("Meeting"))), QStringList({"a"}));
}

TEST_F(EmbeddedQueryTest, DamagedStoredFieldsReadAsMissingAndTheRestStaysReadable)
{
    add("Meeting", "a", {{"attendees", QStringList{"1"}}, {"title", "kept"}});
    add("Meeting", "b", {{"attendees", QStringList{"1"}}});
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    {
        // A second connection, under its own name, to the same file; it writes past the store's
        // API.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
        db.setDatabaseName(backend::Client::databasePath());
        ASSERT_TRUE(db.open());
        // Another writer leaves a list it could not write whole, a kind nobody knows and a text under the date
        // kind; what it could not write has no index rows.
        QSqlQuery rows(db);
        // Gives startDate a key number; no saved object used that key, so the forged entry below
        // needs this row.
        ASSERT_TRUE(rows.exec("INSERT INTO key_names (class_name, name) VALUES ('Meeting', 'startDate')"));
        QHash<QString, qint64> ids;
        ASSERT_TRUE(rows.exec("SELECT name, id FROM key_names"));
        while (rows.next())
            ids.insert(rows.value(0).toString(), rows.value(1).toLongLong());
        // Builds raw entry bytes: the key's number in one byte, then the value's size in one byte,
        // then the value. Both are narrowed to char, so they must fit a single byte.
        const auto entry = [&ids](const QString& key, const QByteArray& value) {
            return char(ids.value(key)) + (char(value.size()) + value);
        };
        ASSERT_TRUE(rows.exec("SELECT seq, document, id FROM objects"));
        QList<std::tuple<qint64, QByteArray, qint64>> damaged;
        while (rows.next()) {
            backend::Document::Entries kept;
            QByteArray extra;
            QString name;
            const auto entries = backend::Document::decode(rows.value(1).toByteArray());
            ASSERT_TRUE(entries.has_value());
            // A first pass finds the object's name, because the second pass depends on it whatever
            // the order of the entries.
            for (const auto& [id, value] : *entries) {
                if (id == ids.value("name"))
                    name = value.toText().value_or("");
            }
            // For "a" the attendees entry is swapped for raw bytes, and for "b" the name entry is.
            // Every other entry is kept and encoded normally.
            for (const auto& [id, value] : *entries) {
                if (name == "a" && id == ids.value("attendees"))
                    extra += entry("attendees", QByteArray("\x05\x05\x01s", 4));
                else if (name == "b" && id == ids.value("name"))
                    extra += entry("name", "\x63" "b");
                else
                    kept.append({id, value});
                // Outside the if-chain, so it runs for a kept title entry; only "a" has a title.
                if (id == ids.value("title"))
                    extra += entry("startDate", "\x04soon");
            }
            // Well-formed at the level of the document, so its checksum is right.
            const QByteArray document = backend::Document::encode(kept) + extra;
            // Collected with the row's seq so that the updates run after the SELECT is read
            // through.
            damaged.append({rows.value(0).toLongLong(), document,
                            backend::Document::checksum("Meeting", rows.value(2).toString(), document)});
        }
        // A separate query object, because running an UPDATE on rows would discard the SELECT it
        // is still reading.
        QSqlQuery query(db);
        for (const auto& [seq, document, checksum] : damaged) {
            ASSERT_TRUE(query.prepare("UPDATE objects SET document = ?, checksum = ? WHERE seq = ?"));
            query.addBindValue(document);
            query.addBindValue(checksum);
            query.addBindValue(seq);
            ASSERT_TRUE(query.exec());
        }
        // The object with the lowest seq loses its list index rows.
        ASSERT_TRUE(query.exec("DELETE FROM members WHERE seq = (SELECT min(seq) FROM objects)"));
        // The object with the highest seq loses the index row of its name.
        ASSERT_TRUE(query.exec("DELETE FROM scalars WHERE seq = (SELECT max(seq) FROM objects) AND key_id = "
                               "(SELECT id FROM key_names WHERE name = 'name')"));
        db.close();
    }
    // Called after the block closes, once no handle to the connection remains.
    QSqlDatabase::removeDatabase("damage");

    std::optional<Error> error;
    // Both objects held attendee "1" when saved. Only one comes back, and its name entry reads as
    // missing.
    const QList<Object> found = Query("Meeting").whereKeyContainsAll("attendees", {Value("1")}).findObjects(error);
    EXPECT_FALSE(error.has_value());
    ASSERT_EQ(found.size(), 1);
    EXPECT_FALSE(found[0].containsKey("name"));

    const QList<Object> all = Query("Meeting").orderByAscending("startDate").findObjects(error);
    ASSERT_EQ(all.size(), 2);
    // Chosen by its title, not by position, because neither object has a readable startDate to
    // order by.
    const Object& damaged = all[0].containsKey("title") ? all[0] : all[1];
    EXPECT_EQ(damaged.value("title"), Value("kept"));
    EXPECT_FALSE(damaged.containsKey("attendees"));
    EXPECT_FALSE(damaged.containsKey("startDate"));
}

TEST_P(QueryTest, ContainsAllMatchesWholeElementsOnly)
{
    add("a", {{"attendees", QStringList{"1234"}}});
    add("b", {{"attendees", QStringList{"12", "34"}}});
    add("c", {{"attendees", QStringList{"1", "2 3"}}});
    add("d", {{"attendees", QList<Value>{Value(QStringList{"1"}), Value(12)}}});
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    const std::vector<std::pair<QList<Value>, QStringList>> cases = {
        {{Value("1")}, {"c"}},
        {{Value("12")}, {"b"}},
        {{Value("123")}, {}},
        {{Value("2")}, {}},
        {{Value("12"), Value("34")}, {"b"}},
        {{Value("12"), Value("1234")}, {}},
        {{Value(QStringList{"1"})}, {"d"}},
        {{Value(12)}, {"d"}},
        {{}, {"a", "b", "c", "d"}},
    };
    for (const auto& [elements, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(expected));
        EXPECT_EQ(names(Query(name("Meeting")).whereKeyContainsAll("attendees", elements)), expected);
    }
}

TEST_P(QueryTest, EqualToAnEmptyTextFindsTheEmptyTextOnly)
{
    add("empty", {{"title", ""}});
    add("null", {{"title", Value()}});
    add("missing", {});
    add("space", {{"title", " "}});
    add("list", {{"title", QStringList{""}}});
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_EQ(names(Query(name("Meeting")).whereKeyEqualTo("title", "")), QStringList({"empty"}));
    // A null QString finds the empty text, as "" does, and not null or missing titles.
    EXPECT_EQ(names(Query(name("Meeting")).whereKeyEqualTo("title", QString())), QStringList({"empty"}));
    // A null Value finds explicit nulls and missing keys, but never the empty text.
    EXPECT_EQ(names(Query(name("Meeting")).whereKeyEqualTo("title", Value())), QStringList({"null", "missing"}));
    // A list holding an empty text matches only an equal list.
    EXPECT_EQ(names(Query(name("Meeting")).whereKeyEqualTo("title", QStringList{""})), QStringList({"list"}));
}

TEST_P(QueryTest, MixedKindsComeInOneOrder)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // In the order of creation; the expected place of each follows.
    const std::vector<std::pair<QString, Value>> ranks = {
        {"text b", Value("b")},
        {"list", Value(QStringList{"a"})},
        {"whole 3", Value(3)},
        {"missing", Value()},
        {"date", Value(now)},
        {"NaN", Value(std::numeric_limits<double>::quiet_NaN())},
        {"text é", Value("é")},
        {"floating 2.5", Value(2.5)},
        {"null", Value()},
        {"-infinity", Value(-infinity)},
        {"text Z", Value("Z")},
        {"infinity", Value(infinity)},
        {"whole -5", Value(-5)},
        {"text a", Value("a")},
    };
    for (const auto& [rankName, rank] : ranks) {
        // "missing" gets no rank key at all, while "null" stores an explicit null.
        if (rankName == "missing")
            add(rankName, {});
        else
            add(rankName, {{"rank", rank}});
    }
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // Lists come first. Missing, NaN and null share a place and keep their creation order. Whole
    // and floating numbers mix by value, the date comes after 3 and before infinity, and texts go
    // last, with "Z" before "a" and "é" after "b".
    EXPECT_EQ(names(Query(name("Meeting")).orderByAscending("rank")),
              QStringList({"list", "missing", "NaN", "null", "-infinity", "whole -5", "floating 2.5", "whole 3", "date",
                           "infinity", "text Z", "text a", "text b", "text é"}));
}

TEST_P(QueryTest, EqualKeysStayInCreationOrderThroughLaterSaves)
{
    std::vector<Object> objects;
    for (const char* title : {"first", "second", "third", "fourth"}) {
        Object object(name("Meeting"));
        object.setValue("name", title);
        object.setValue("startDate", now);
        object.setValue("status", "Sent");
        object.saveInBackground();
        objects.push_back(object);
    }
    // Created last, but with the earliest start date.
    add("earlier", {{"startDate", now.addSecs(-60)}, {"status", "Sent"}});
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // Saving again changes neither the creation order nor the place among equals.
    objects[0].setValue("title", "edited");
    objects[0].saveInBackground();
    objects[2].saveInBackground();
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    const QStringList expected{"earlier", "first", "second", "third", "fourth"};
    EXPECT_EQ(names(Query(name("Meeting")).orderByAscending("startDate")), expected);
    EXPECT_EQ(names(Query(name("Meeting")).whereKeyEqualTo("status", "Sent").orderByAscending("startDate")), expected);
    // Every status is "Sent", so this order is creation order alone, and "earlier" goes last.
    EXPECT_EQ(names(Query(name("Meeting")).orderByAscending("status")),
              QStringList({"first", "second", "third", "fourth", "earlier"}));
}

TEST_P(QueryTest, AFindOfMoreThanTheServersPageGivesEveryObjectOnceInOrder)
{
    // Six objects of 900,000 characters come to more than one page of the server's answer.
    const QString text(900'000, 'a');
    // Added out of rank order, so the expected order has to come from sorting across pages.
    for (const int rank : {4, 1, 5, 0, 3, 2})
        add(QString::number(rank), {{"rank", qint64(rank)}, {"text", text}}, "Note");
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_EQ(names(Query(name("Note")).orderByAscending("rank")), QStringList({"0", "1", "2", "3", "4", "5"}));
}
