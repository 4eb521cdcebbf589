/*
 * Checks that a store file of each earlier layout is moved to the current layout when it is
 * opened, and that it reads the same afterwards. Before each test, the fixture file named by the
 * test parameter is copied to the path the client opens. StoreMigrationTest runs against all four
 * fixtures; the two subclasses run only against the field-row layout and against layout-4. Tests
 * reach the store through Query, Object, User and Store, and inspect the file with their own named
 * SQLite connections. Client::shutdown comes before any look at the file, and backend.restart
 * stands for the next start.
 */
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/Store.h"
#include "Platform/Backend/User.h"

#include "Support/LimitedDisk.h"
#include "Support/ReadOnlyFile.h"
#include "Support/TemporaryBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <thread>

#include <unistd.h>

using backend::Client;
using backend::Error;
using backend::Object;
using backend::Query;
using backend::Value;

namespace {

// The instant the fixture meetings start at. Queries filter from it, and moved dates are compared
// with it.
const QDateTime fixtureStart = QDateTime::fromMSecsSinceEpoch(1'900'000'000'000);

// Reads the whole file. If the file cannot be opened it returns an empty array, so a missing file
// compares equal to an empty one. Tests compare these bytes before and after to show a failed move
// wrote nothing.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the query and records a non-fatal failure, with the error's debug text, if the query
// reported an error. It still returns whatever objects came back, so callers can assert on the
// count.
QList<Object> find(const Query& query)
{
    std::optional<Error> error;
    const QList<Object> objects = query.findObjects(error);
    EXPECT_FALSE(error.has_value()) << (error ? error->debugText().toStdString() : "");
    return objects;
}

// Opens a separate connection named "inspect" and lists the names of the schema entries of the
// given type, sorted. If the file cannot be opened, the list comes back empty.
QStringList schemaNames(const QString& path, const QString& type)
{
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "inspect");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare("SELECT name FROM sqlite_schema WHERE type = ? ORDER BY name");
            query.addBindValue(type);
            query.exec();
            while (query.next())
                names << query.value(0).toString();
        }
        db.close();
    }
    // The inner block destroys db and query first, because Qt warns when a connection is removed
    // while still in use.
    QSqlDatabase::removeDatabase("inspect");
    return names;
}

QStringList tables(const QString& path)
{
    return schemaNames(path, "table");
}

// Store files of the earlier layouts, each holding the meetings "Planning" (sent, hosted by 5551234, attended by
// 5550001 and 5550002), "Draft" and an untitled one hosted by 5550001; a "Thing" of every kind; the
// InternalUser 5550001; the accounts 5550001 and 5551234 (password "vkqmzrtw"), 5551234 signed in.
// earlier-layout.sqlite keeps a row per field; layout-2.sqlite is the same store moved to documents, before
// objects had revisions; layout-3.sqlite has revisions, but no index of list elements by object; layout-4.sqlite
// has them, and index rows of every key.
class StoreMigrationTest : public ::testing::TestWithParam<const char*> {
protected:
    // Creates the folder of the client's database path, then copies the parameter's fixture there.
    // The owner read and write bits are set so that the move can write the copy, whatever
    // permissions the fixture file had.
    StoreMigrationTest()
    {
        path = Client::databasePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(QFile::copy(QString(TOVRA_BACKEND_FIXTURES "/") + GetParam(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    TemporaryBackend backend;
    // Where the fixture was copied: the file the client opens and the tests inspect.
    QString path;
};

// The move from the layout with a row per field.
class StoreFieldRowsMigrationTest : public StoreMigrationTest {};
// The move from a layout with a copy of the key names in meta.
class StoreMetaMigrationTest : public StoreMigrationTest {};

}  // namespace

TEST_P(StoreMigrationTest, AStoreOfTheEarlierLayoutReadsTheSameAfterTheMove)
{
    // Every check runs twice. The first open performs the move; the second open, after a restart,
    // reads the moved store. This exposes a move that runs again or leaves state only in memory.
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open == 0 ? "first open" : "after a restart");
        // Only Planning matches. It is sent, it lists 5550002 among its attendees, and it starts
        // at fixtureStart. Matching needs moved list elements and dates to be indexed.
        const QList<Object> attending = find(Query("Meeting")
                                                 .whereKeyContainsAll("attendees", {Value("5550002")})
                                                 .whereKeyEqualTo("status", "Sent")
                                                 .whereKeyGreaterThanOrEqualTo("startDate", fixtureStart)
                                                 .orderByAscending("startDate"));
        ASSERT_EQ(attending.size(), 1);
        const Object& planning = attending[0];
        // The quote, the comma and the non-ASCII letters show that text survives the move byte for
        // byte.
        EXPECT_EQ(planning.value("title"), Value("Planning, \"quoted\" Ünïcode"));
        EXPECT_EQ(planning.value("startDate"), Value(fixtureStart));
        EXPECT_EQ(planning.value("duration"), Value(45));
        EXPECT_EQ(planning.value("attendees"), Value(QStringList{"5550001", "5550002"}));
        EXPECT_EQ(planning.value("respondedYes"), Value(QStringList{"5550001"}));
        EXPECT_EQ(planning.value("respondedNo"), Value(QStringList{}));
        // An element that holds a comma stays one element: "Budget,5550001" is not split in two.
        EXPECT_EQ(planning.value("talkingPoints"), Value(QStringList{"Budget,5550001", "Hiring"}));

        // The draft, hosted by 5551234, is the one with status Unsent. It never had a start date,
        // so startDate reads as no value.
        const QList<Object> drafts =
            find(Query("Meeting").whereKeyEqualTo("host", "5551234").whereKeyEqualTo("status", "Unsent"));
        ASSERT_EQ(drafts.size(), 1);
        EXPECT_EQ(drafts[0].value("title"), Value("Draft"));
        EXPECT_EQ(drafts[0].value("startDate"), Value());

        // Creation order survives, and fetching by identifier finds the same object.
        QStringList hosts;
        // With no ordering, results come in creation order: Planning and Draft by 5551234, then
        // the untitled meeting by 5550001. A host that is not text shows as "?".
        for (const Object& meeting : find(Query("Meeting")))
            hosts << meeting.value("host")->toText().value_or("?");
        EXPECT_EQ(hosts, QStringList({"5551234", "5551234", "5550001"}));

        const QList<Object> things = find(Query("Thing"));
        ASSERT_EQ(things.size(), 1);
        // One key per kind of value. nullText is expected to read as empty text, "nothing" stays
        // no value, and a list may mix numbers, no value, a date and a nested list of text.
        const std::vector<std::pair<QString, Value>> kinds = {
            {"text", Value("line\nbreak")},
            {"emptyText", Value("")},
            {"nullText", Value("")},
            {"whole", Value(qint64(-9'007'199'254'740'993))},
            {"floating", Value(0.1)},
            {"date", Value(fixtureStart)},
            {"nothing", Value()},
            {"emptyList", Value(QList<Value>{})},
            {"mixed", Value(QList<Value>{Value(1), Value(1.5), Value(), Value(fixtureStart), Value(QStringList{"x", ""})})},
        };
        for (const auto& [key, value] : kinds) {
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(things[0].value(key), value);
        }
        // The key count equals the number of entries, so the move added no keys of its own.
        EXPECT_EQ(things[0].keys().size(), qsizetype(kinds.size()));
        // Equality with empty text still finds the Thing, so the empty text was indexed as a
        // value.
        EXPECT_EQ(find(Query("Thing").whereKeyEqualTo("emptyText", "")).size(), 1);

        const QList<Object> users = find(Query("InternalUser").whereKeyEqualTo("username", "5550001"));
        ASSERT_EQ(users.size(), 1);
        EXPECT_EQ(users[0].value("firstName"), Value("Ada"));

        // The signed-in account survives the move, and both accounts still verify their password.
        // A password that differs only in its last letter is refused.
        ASSERT_TRUE(backend::User::currentUser().has_value());
        EXPECT_EQ(backend::User::currentUser()->username(), "5551234");
        std::optional<Error> error;
        EXPECT_TRUE(backend::User::logIn("5550001", "vkqmzrtw", error).has_value());
        EXPECT_FALSE(backend::User::logIn("5550001", "vkqmzrtx", error).has_value());
        EXPECT_TRUE(backend::User::logIn("5551234", "vkqmzrtw", error).has_value());
        backend.restart();
    }
    // After both opens, the field-row table and the list-element index named members_by_object are
    // gone from the file.
    EXPECT_FALSE(tables(path).contains("fields"));
    EXPECT_FALSE(schemaNames(path, "index").contains("members_by_object"));

    // New objects come after the moved ones.
    Object later("Meeting");
    later.setValue("host", "5559999");
    later.saveInBackground();
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    const QList<Object> all = find(Query("Meeting"));
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[3].value("host"), Value("5559999"));
}

// Runs only on the field-row fixture. A table named scalars is created before the first open, so
// the move fails when it tries to create that table. The bytes are read after this change, so any
// later write would show.
TEST_P(StoreFieldRowsMigrationTest, AMoveThatFailsLeavesTheFileAsItWasAndReportsAnError)
{
    {
        // A table in the way of the new layout.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "obstruct");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE scalars (anything)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("obstruct");
    const QByteArray before = contents(path);
    ASSERT_FALSE(before.isEmpty());

    std::optional<Error> error;
    // The first query opens the store. It gets nothing back, and an error that names the file and
    // the engine's reason.
    EXPECT_TRUE(Query("Meeting").findObjects(error).isEmpty());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), Error::Code::StoreUnavailable);
    EXPECT_TRUE(error->message().contains(path)) << error->message().toStdString();
    EXPECT_TRUE(error->message().contains("already exists")) << error->message().toStdString();
    // With the store unreadable, the saved session is not restored either.
    EXPECT_FALSE(backend::User::currentUser().has_value());
    Client::shutdown();
    EXPECT_EQ(contents(path), before);
    // The field-row table is still present, so the failed move left the old layout whole.
    EXPECT_TRUE(tables(path).contains("fields"));
    backend.restart();
}

// Store::findObjects hands each found object to the callback. Every moved object starts at
// revision 1, and a save raises the revision to 2, which lasts across a restart.
TEST_P(StoreMigrationTest, TheMovedObjectsAreAtTheirFirstRevision)
{
    std::optional<Error> error;
    QList<backend::FoundObject> meetings;
    backend::Store::findObjects("Meeting", {}, std::nullopt,
                                [&meetings](backend::FoundObject&& found) { meetings.append(std::move(found)); }, error);
    ASSERT_FALSE(error.has_value()) << error->debugText().toStdString();
    ASSERT_EQ(meetings.size(), 3);
    for (const backend::FoundObject& meeting : meetings)
        EXPECT_EQ(meeting.revision, 1);

    // Builds a StoredObject from the found one; its values come from toMap.
    backend::StoredObject first{"Meeting", meetings[0].objectId, meetings[0].values.toMap(), meetings[0].revision};
    first.values["title"] = Value("Moved");
    // An empty result means the save succeeded. The save also writes the new revision into first.
    ASSERT_FALSE(backend::Store::saveObject(first, true).has_value());
    EXPECT_EQ(first.revision, 2);
    backend.restart();
    const auto stored = backend::Store::fetchObject("Meeting", first.objectId, error);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->revision, 2);
    EXPECT_EQ(stored->values.value("title"), Value("Moved"));
}

// With LimitedDisk(4096), the move runs out of room. The message names the file, the engine's
// reason and about twice the old size. For example, a store of 300,000 bytes asks for 600,000
// bytes, written in SI units with one decimal.
TEST_P(StoreMigrationTest, AMoveWithoutRoomSaysWhyAndHowMuchItNeedsAndIsTriedOncePerStart)
{
    const QByteArray before = contents(path);
    {
        LimitedDisk disk(4096);
        const auto error = backend::Store::open();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), Error::Code::StoreUnavailable);
        const std::string message = error->message().toStdString();
        EXPECT_TRUE(error->message().contains(path)) << message;
        EXPECT_TRUE(error->message().contains("database or disk is full")) << message;
        // About twice the store as it was before the move.
        const QString needed = QLocale::c().formattedDataSize(before.size() * 2, 1, QLocale::DataSizeSIFormat);
        EXPECT_TRUE(error->message().contains("needs about " + needed + " of free space")) << message;
        EXPECT_GT(disk.refusedWrites(), 0);

        // The write count is taken before a second query. It is unchanged afterwards and the
        // message is the same, so the failed move is not tried again during this start.
        const int writes = disk.writes();
        std::optional<Error> again;
        EXPECT_TRUE(Query("Meeting").findObjects(again).isEmpty());
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->message(), error->message());
        EXPECT_FALSE(backend::User::currentUser().has_value());
        EXPECT_EQ(disk.writes(), writes);
        Client::shutdown();
    }
    // Once the limit is lifted, the file is byte for byte the one before.
    EXPECT_EQ(contents(path), before);

    // The next start, with room, moves it.
    backend.restart();
    EXPECT_FALSE(backend::Store::open().has_value());
    EXPECT_EQ(find(Query("Meeting")).size(), 3);
}

TEST_P(StoreMigrationTest, TheMoveTellsItsProgressAndGivesBackThePagesOfTheOldLayout)
{
    QList<std::pair<qint64, qint64>> steps;
    // The callback records each (done, total) pair, and an empty optional means the open
    // succeeded.
    EXPECT_FALSE(backend::Store::open([&steps](qint64 done, qint64 total) { steps.append({done, total}); }));
    ASSERT_FALSE(steps.isEmpty());
    // The last report has done equal to total, here 5, and done rises strictly from one report to
    // the next.
    EXPECT_EQ(steps.last(), std::make_pair(qint64(5), qint64(5)));
    for (qsizetype i = 1; i < steps.size(); ++i)
        EXPECT_LT(steps[i - 1].first, steps[i].first);
    Client::shutdown();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "pages");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query("PRAGMA freelist_count", db);
        ASSERT_TRUE(query.next());
        // No free pages remain, so the pages of the old layout were given back after the move.
        EXPECT_EQ(query.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase("pages");
    backend.restart();
}

// A kill after the move's commit, before its pages were given back, leaves that to the next start.
TEST_P(StoreMigrationTest, PagesNotGivenBackAfterTheMoveAreGivenBackAtTheNextStart)
{
    // The first open completes the move. The test then leaves the state a kill between the move's
    // commit and the giving back of its pages would leave.
    EXPECT_FALSE(backend::Store::open().has_value());
    Client::shutdown();
    const auto freePages = [this] {
        int pages = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "pages");
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery query("PRAGMA freelist_count", db);
            if (query.next())
                pages = query.value(0).toInt();
        }
        QSqlDatabase::removeDatabase("pages");
        return pages;
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "pages");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // 2000 rows of 500 random bytes fill many pages, and dropping the table puts them on the
        // free list.
        ASSERT_TRUE(query.exec("CREATE TABLE old_pages AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                               "FROM n WHERE i < 2000) SELECT randomblob(500) FROM n"));
        ASSERT_TRUE(query.exec("DROP TABLE old_pages"));
        // This meta row is the mark that the next open reads as pages still to give back.
        ASSERT_TRUE(query.exec("INSERT INTO meta (name, value) VALUES ('vacuum_pending', '1')"));
    }
    QSqlDatabase::removeDatabase("pages");
    EXPECT_GT(freePages(), 0);
    backend.restart();
    EXPECT_FALSE(backend::Store::open().has_value());
    Client::shutdown();
    // The next open gave the pages back, and the meetings are all still there.
    EXPECT_EQ(freePages(), 0);
    backend.restart();
    EXPECT_EQ(find(Query("Meeting")).size(), 3);
}

// What runs while the move tells its progress (the window drawing it, timers) finds the store being updated.
TEST_P(StoreMigrationTest, WhatRunsWhileTheMoveTellsItsProgressWaitsForNoSecondConnection)
{
    // A callback that queries the store while the move reports its progress gets an immediate
    // "being updated" error instead of waiting. It queries only once, on the first report. The
    // open itself still succeeds, and the store is readable afterwards.
    std::optional<Error> during;
    const auto error = backend::Store::open([&during](qint64, qint64) {
        if (!during)
            backend::Store::findObjects("Meeting", {}, std::nullopt, [](backend::FoundObject&&) {}, during);
    });
    EXPECT_FALSE(error.has_value()) << error->debugText().toStdString();
    ASSERT_TRUE(during.has_value());
    EXPECT_EQ(during->code(), Error::Code::StoreUnavailable);
    EXPECT_TRUE(during->message().contains("being updated")) << during->message().toStdString();
    EXPECT_EQ(find(Query("Meeting")).size(), 3);
}

// Another writer holding the store (a second instance moving it) is no failed move: the opener is told the store
// is being updated and works once the writer is done.
TEST_P(StoreMigrationTest, AnotherWriterHoldingTheStoreDelaysTheMoveWithoutFailingIt)
{
    {
        // BEGIN IMMEDIATE on a WAL connection holds the write lock while the open runs.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "writer");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery writer(db);
        ASSERT_TRUE(writer.exec("PRAGMA journal_mode=WAL"));
        ASSERT_TRUE(writer.exec("BEGIN IMMEDIATE"));
        std::optional<Error> whileHeld;
        // The open runs on another thread and reports "being updated". Its connection for that
        // thread is closed before the thread ends.
        std::thread([&whileHeld] {
            whileHeld = backend::Store::open();
            backend::Store::closeThreadConnection();
        }).join();
        ASSERT_TRUE(whileHeld.has_value());
        EXPECT_TRUE(whileHeld->message().contains("being updated")) << whileHeld->message().toStdString();
        // After the writer rolls back, an open on this thread moves the store normally.
        writer.exec("ROLLBACK");
        db.close();
    }
    QSqlDatabase::removeDatabase("writer");
    const auto error = backend::Store::open();
    EXPECT_FALSE(error.has_value()) << error->debugText().toStdString();
    EXPECT_EQ(find(Query("Meeting")).size(), 3);
}

TEST_P(StoreMigrationTest, AStoreThatCannotBeWrittenSaysThatTheMoveMustWriteItAndWhere)
{
    const QByteArray before = contents(path);
    const QString folder = QFileInfo(path).absolutePath();
    // Makes the folder unwritable, then the file, each in its own round. The store is opened while
    // the restriction holds, and the message must name both places to allow writing.
    for (const QString& readOnly : {folder, path}) {
        SCOPED_TRACE(readOnly.toStdString());
        // Permissions do not stop the superuser; only the immutable flag, which only the file, not the folder,
        // can take for others.
        if (readOnly == folder && geteuid() != 0)
            continue;
        std::optional<Error> error;
        {
            // The restriction lasts until the end of this block. The restart inside the block
            // makes the open see it.
            ReadOnlyFile unwritable(readOnly);
            backend.restart();
            error = backend::Store::open();
            Client::shutdown();
        }
        ASSERT_TRUE(error.has_value());
        const std::string message = error->message().toStdString();
        EXPECT_TRUE(error->message().contains(path)) << message;
        EXPECT_TRUE(error->message().contains("allow writing to the file " + path + " and to its folder " + folder))
            << message;
        // The refused move wrote nothing to the file.
        EXPECT_EQ(contents(path), before);
    }
    backend.restart();
    // Once writing is allowed, the open moves the store.
    EXPECT_FALSE(backend::Store::open().has_value());
}

// What the checks at open keep in meta goes through the move: the copy of the key names restores damaged names,
// an asked-for rebuild of the index and a giving back of pages still happen.
TEST_P(StoreMetaMigrationTest, TheRowsTheChecksAtOpenKeepGoThroughTheMove)
{
    {
        // Damages the copy of the key names, renaming host to hostess. It also asks for an index
        // check and a giving back of pages.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "meta");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("UPDATE key_names SET name = 'hostess' WHERE name = 'host'"));
        ASSERT_TRUE(query.exec("INSERT INTO meta (name, value) VALUES ('check_due', '1'), ('vacuum_pending', '1')"));
    }
    QSqlDatabase::removeDatabase("meta");
    EXPECT_FALSE(backend::Store::open().has_value());
    // Two repairs are reported. The index was rebuilt from 5 objects: three meetings, one Thing
    // and one InternalUser.
    const QStringList repairs = backend::Store::takeRepairs();
    EXPECT_EQ(repairs.size(), 2) << repairs.join('\n').toStdString();
    EXPECT_TRUE(repairs.join('\n').contains("rebuilt from the 5 objects")) << repairs.join('\n').toStdString();
    // The query by host only matches if the name host was restored from the copy.
    EXPECT_EQ(find(Query("Meeting").whereKeyEqualTo("host", "5551234").whereKeyEqualTo("status", "Unsent")).size(), 1);
    Client::shutdown();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "meta");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // Joins the meta names in sorted order. The check and page rows are gone, having been
        // done.
        QSqlQuery query("SELECT group_concat(name) FROM (SELECT name FROM meta ORDER BY name)", db);
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), "client_key_hash,key_names,key_names_check,layout");
    }
    QSqlDatabase::removeDatabase("meta");
    backend.restart();
    // Repairs are reported once: a further start finds none.
    EXPECT_TRUE(backend::Store::takeRepairs().isEmpty());
}

// Every test of the base fixture runs against each of the four earlier layouts.
INSTANTIATE_TEST_SUITE_P(EarlierLayouts, StoreMigrationTest,
                         ::testing::Values("earlier-layout.sqlite", "layout-2.sqlite", "layout-3.sqlite",
                                           "layout-4.sqlite"));
// The obstruction test needs the field-row layout.
INSTANTIATE_TEST_SUITE_P(FieldRows, StoreFieldRowsMigrationTest, ::testing::Values("earlier-layout.sqlite"));
// layout-4 is the fixture whose meta keeps a copy of the key names.
INSTANTIATE_TEST_SUITE_P(KeyNamesCopied, StoreMetaMigrationTest, ::testing::Values("layout-4.sqlite"));
