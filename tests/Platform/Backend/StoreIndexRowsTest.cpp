#include "Platform/Backend/Client.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/Store.h"

#include "Support/ReadOnlyFile.h"
#include "Support/TemporaryBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using backend::Client;
using backend::Error;
using backend::Object;
using backend::Query;
using backend::Store;
using backend::Value;

namespace {

// Fixed instant used as a startDate value; the tests rely only on its order against the days added
// to or taken from it.
const QDateTime someDay = QDateTime::fromMSecsSinceEpoch(1'900'000'000'000);

// The index rows the store holds of each key, by name.
QMap<QString, qint64> rowsByKey()
{
    QMap<QString, qint64> rows;
    {
        // Scoped so the database handle and the query are gone before removeDatabase runs; a key
        // with no rows does not appear in the map at all.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rows");
        db.setDatabaseName(Client::databasePath());
        EXPECT_TRUE(db.open());
        // UNION ALL keeps one row per scalar value and one per list member, so a list of two
        // attendees counts 2.
        QSqlQuery query("SELECT k.name, count(*) FROM (SELECT key_id FROM scalars UNION ALL SELECT key_id FROM members) "
                        "r JOIN key_names k ON k.id = r.key_id GROUP BY k.name",
                        db);
        while (query.next())
            rows.insert(query.value(0).toString(), query.value(1).toLongLong());
    }
    QSqlDatabase::removeDatabase("rows");
    return rows;
}

QStringList titles(const Query& query)
{
    std::optional<Error> error;
    QStringList found;
    // Objects without a text title show as "-", so every found object still leaves one entry in
    // the list.
    for (const Object& object : query.findObjects(error))
        found << object.value("title")->toText().value_or("-");
    // A failed find fails the test and prints the error, but the titles found so far are still
    // returned.
    EXPECT_FALSE(error.has_value()) << (error ? error->debugText().toStdString() : "");
    return found;
}

// The keys of the refresh's finds, named to the store for one test.
class NamedKeys {
public:
    // indexKeys gives no error on success; these keys are the ones the tests below expect to have
    // rows after Store::open.
    NamedKeys() { EXPECT_FALSE(Store::indexKeys("Meeting", {"attendees", "status", "startDate", "host"})); }
    // Naming no keys clears the set, so later tests start without named keys.
    ~NamedKeys() { Store::indexKeys("Meeting", {}); }
};

// Counts the commits of the store's connections while it lives.
class CommitWatch {
public:
    CommitWatch()
    {
        // A separate connection is needed because data_version only changes for commits made by
        // other connections.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "watch");
        db.setDatabaseName(Client::databasePath());
        EXPECT_TRUE(db.open());
    }
    ~CommitWatch() { QSqlDatabase::removeDatabase("watch"); }
    qint64 version() const
    {
        QSqlQuery query("PRAGMA data_version", QSqlDatabase::database("watch"));
        return query.next() ? query.value(0).toLongLong() : -1;
    }
};

void save(const QString& title, const QMap<QString, Value>& values)
{
    Object meeting("Meeting");
    meeting.setValue("title", title);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        meeting.setValue(it.key(), it.value());
    // The save runs in the background; callers must wait for background work before counting rows
    // or finding.
    meeting.saveInBackground();
}

}  // namespace

// Texts no find looks at are kept once, in the documents; the keys a find names get rows, which the saves and
// deletes after it keep right.
TEST(StoreIndexRowsTest, OnlyTheKeysAFindNamesHaveIndexRowsAndTheyStayRight)
{
    TemporaryBackend backend;
    save("a", {{"host", "1"}, {"attendees", QStringList{"2", "3"}}, {"points", QStringList{"Agree on the budget"}}});
    save("b", {{"host", "2"}, {"attendees", QStringList{"3"}}, {"startDate", Value(someDay)}});
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // Saves alone write no index rows while no find has named a key.
    EXPECT_TRUE(rowsByKey().isEmpty());

    EXPECT_EQ(titles(Query("Meeting").whereKeyContainsAll("attendees", {Value("3")}).orderByAscending("startDate")),
              (QStringList{"a", "b"}));
    // The find named attendees and startDate: a gives 2 attendee rows and b gives 1, and only b
    // has a startDate. Object a, which has no startDate, sorts before b.
    EXPECT_EQ(rowsByKey(), (QMap<QString, qint64>{{"attendees", 3}, {"startDate", 1}}));

    std::optional<Error> error;
    QList<Object> found = Query("Meeting").whereKeyContainsAll("attendees", {Value("2")}).findObjects(error);
    ASSERT_EQ(found.size(), 1);
    found[0].setValue("attendees", QStringList{"4"});
    found[0].setValue("startDate", someDay.addDays(1));
    found[0].setValue("host", "5");
    found[0].saveInBackground();
    Object later("Meeting");
    later.setValue("title", "c");
    later.setValue("attendees", QStringList{"3", "4"});
    later.saveInBackground();
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // Ascending order puts objects that lack startDate first, so c comes before b and a; a null
    // value matches every object without the key.
    const std::vector<std::pair<Query, QStringList>> cases = {
        {Query("Meeting").whereKeyContainsAll("attendees", {Value("2")}), {}},
        {Query("Meeting").whereKeyContainsAll("attendees", {Value("3")}).orderByAscending("startDate"), {"c", "b"}},
        {Query("Meeting").whereKeyContainsAll("attendees", {Value("4")}).orderByAscending("startDate"), {"c", "a"}},
        {Query("Meeting").whereKeyEqualTo("host", "5"), {"a"}},
        {Query("Meeting").whereKeyEqualTo("host", "1"), {}},
        {Query("Meeting").whereKeyEqualTo("nothing", Value()), {"a", "b", "c"}},
    };
    for (const auto& [query, expected] : cases) {
        SCOPED_TRACE(expected.join(',').toStdString());
        EXPECT_EQ(titles(query), expected);
    }
    // Attendees now count a:1, b:1 and c:2, so 4 in all. The host find added rows for a and b
    // only, since the old host 1 value was replaced.
    EXPECT_EQ(rowsByKey(), (QMap<QString, qint64>{{"attendees", 4}, {"host", 2}, {"startDate", 2}}));

    found[0].deleteInBackground();
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_EQ(titles(Query("Meeting").whereKeyContainsAll("attendees", {Value("4")})), QStringList{"c"});
    // Deleting a drops its attendee, host and startDate rows, leaving 3, 1 and 1.
    EXPECT_EQ(rowsByKey(), (QMap<QString, qint64>{{"attendees", 3}, {"host", 1}, {"startDate", 1}}));
}

// A store that cannot take the rows of a key answers a find on it from the documents, in the same order.
TEST(StoreIndexRowsTest, AStoreThatCannotTakeNewRowsAnswersFromTheDocuments)
{
    TemporaryBackend backend;
    save("b", {{"place", "Room 2"}, {"startDate", Value(someDay)}, {"size", 2.5}, {"tags", QStringList{"x"}}});
    save("a", {{"place", "Room 10"}, {"startDate", Value(someDay.addDays(-1))}, {"size", 3}});
    save("c", {{"size", Value(qQNaN())}, {"tags", QStringList{"x", "y"}}});
    save("d", {{"place", "Room 2"}, {"size", 2}});
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // Order puts a missing value first and a NaN size before numbers, compares "Room 10" before
    // "Room 2" as text, and compares ints with doubles by value.
    const std::vector<std::pair<Query, QStringList>> cases = {
        {Query("Meeting").orderByAscending("place"), {"c", "a", "b", "d"}},
        {Query("Meeting").orderByAscending("startDate"), {"c", "d", "a", "b"}},
        {Query("Meeting").orderByAscending("size"), {"c", "d", "b", "a"}},
        {Query("Meeting").whereKeyEqualTo("place", "Room 2"), {"b", "d"}},
        {Query("Meeting").whereKeyContainsAll("tags", {Value("x")}).orderByAscending("title"), {"b", "c"}},
        {Query("Meeting").whereKeyGreaterThanOrEqualTo("startDate", someDay), {"b"}},
        {Query("Meeting").whereKeyEqualTo("place", Value()), {"c"}},
    };
    // The store must be shut down before the file is made read-only and the backend restarted on
    // it.
    Client::shutdown();
    {
        ReadOnlyFile unwritable(Client::databasePath());
        ASSERT_TRUE(unwritable.isReadOnly());
        backend.restart();
        for (const auto& [query, expected] : cases) {
            SCOPED_TRACE(expected.join(',').toStdString());
            EXPECT_EQ(titles(query), expected);
        }
        Client::shutdown();
    }
    // With the file writable again, the same finds build index rows and must give the same orders.
    backend.restart();
    for (const auto& [query, expected] : cases) {
        SCOPED_TRACE("from index rows: " + expected.join(',').toStdString());
        EXPECT_EQ(titles(query), expected);
    }
    EXPECT_FALSE(rowsByKey().isEmpty());
}

// The keys named before the store opens have rows from the move of an earlier store on, as the earlier layout held
// them, so the first finds of a log-in write nothing; a key nobody named still gets its rows at its first find.
TEST(StoreIndexRowsTest, AMovedStoreHasTheNamedKeysRowsBeforeAnyFind)
{
    TemporaryBackend backend;
    const NamedKeys named;
    QDir().mkpath(QFileInfo(Client::databasePath()).absolutePath());
    // A database in an older layout is copied in, so Store::open has to move it.
    ASSERT_TRUE(QFile::copy(QString(TOVRA_BACKEND_FIXTURES "/layout-4.sqlite"), Client::databasePath()));
    // Makes the copy writable by its owner so the move can write to it.
    QFile::setPermissions(Client::databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    QList<std::pair<qint64, qint64>> steps;
    EXPECT_FALSE(Store::open([&steps](qint64 done, qint64 total) { steps.append({done, total}); }));
    ASSERT_FALSE(steps.isEmpty());
    // Progress must end with done equal to total, and done must rise at every step.
    EXPECT_EQ(steps.last().first, steps.last().second);
    for (qsizetype i = 1; i < steps.size(); ++i)
        EXPECT_LT(steps[i - 1].first, steps[i].first);
    // The named keys have rows right after the move, before any find.
    const QMap<QString, qint64> moved{{"attendees", 4}, {"host", 3}, {"startDate", 2}, {"status", 3}};
    EXPECT_EQ(rowsByKey(), moved);

    const CommitWatch commits;
    const qint64 before = commits.version();
    const std::vector<std::pair<Query, QStringList>> cases = {
        {Query("Meeting")
             .whereKeyContainsAll("attendees", {Value("5550001")})
             .whereKeyEqualTo("status", "Sent")
             .orderByAscending("startDate"),
         {QString::fromUtf8("Planning, \"quoted\" Ünïcode")}},
        {Query("Meeting").whereKeyEqualTo("host", "5551234").whereKeyEqualTo("status", "Unsent"), {"Draft"}},
    };
    for (const auto& [query, expected] : cases) {
        SCOPED_TRACE(expected.join(',').toStdString());
        EXPECT_EQ(titles(query), expected);
    }
    // Finds on moved keys committed nothing.
    EXPECT_EQ(commits.version(), before);

    // title was never named, so its first find writes rows, seen as a changed data_version; that
    // gives two title rows.
    EXPECT_EQ(titles(Query("Meeting").whereKeyEqualTo("title", "Draft")), QStringList{"Draft"});
    EXPECT_NE(commits.version(), before);
    EXPECT_EQ(rowsByKey().value("title"), 2);
}

// A new store keeps the named keys' rows from its first save on.
TEST(StoreIndexRowsTest, ANewStoreHasTheNamedKeysIndexedFromTheStart)
{
    TemporaryBackend backend;
    const NamedKeys named;
    EXPECT_FALSE(Store::open());
    save("a", {{"host", "1"}, {"status", "Sent"}, {"attendees", QStringList{"2", "3"}}, {"location", "Room 4"}});
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // Only named keys get rows: location has none, and a has no startDate, so there is no row for
    // it either.
    EXPECT_EQ(rowsByKey(), (QMap<QString, qint64>{{"attendees", 2}, {"host", 1}, {"status", 1}}));
    const CommitWatch commits;
    const qint64 before = commits.version();
    EXPECT_EQ(titles(Query("Meeting").whereKeyEqualTo("host", "1").orderByAscending("startDate")), QStringList{"a"});
    // startDate is named, so ordering on it needs no write either.
    EXPECT_EQ(commits.version(), before);
}
