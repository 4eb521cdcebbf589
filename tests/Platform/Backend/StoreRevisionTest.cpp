/*
 * Tests the revision check on Store saves. Each successful save raises the object's revision by
 * one and writes it back into the caller's copy. A save at any revision other than the stored one
 * is refused with RevisionConflict, and the stored values and query results stay as they were. A
 * deleted object stays gone whatever revision is named. The helpers fetch and query on the calling
 * thread and mark a store error as a failure without stopping the test.
 */
#include "Platform/Backend/Error.h"
#include "Platform/Backend/ObjectId.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/Store.h"
#include "Platform/Backend/StoredObject.h"

#include "Support/TemporaryBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

using backend::Error;
using backend::FoundObject;
using backend::ObjectId;
using backend::Query;
using backend::Store;
using backend::StoredObject;
using backend::Value;

namespace {

std::string describe(const std::optional<Error>& error)
{
    return error ? error->debugText().toStdString() : "no error";
}

// Makes an unsaved Meeting with a fresh id and only a title. The tests expect its first save to
// set the revision to 1.
StoredObject meeting(const QString& title)
{
    return StoredObject{"Meeting", ObjectId::make(), {{"title", Value(title)}}};
}

// A store error fails the test but does not stop it, and the optional is returned either way.
// Callers check has_value wherever the object may be absent.
std::optional<StoredObject> fetch(const QString& objectId)
{
    std::optional<Error> error;
    auto object = Store::fetchObject("Meeting", objectId, error);
    EXPECT_FALSE(error.has_value()) << describe(error);
    return object;
}

// Uses the callback form of findObjects. Each match is moved into the list as the callback
// receives it.
QList<FoundObject> titled(const QString& title)
{
    std::optional<Error> error;
    QList<FoundObject> found;
    Store::findObjects("Meeting", {Query::Constraint{Query::Constraint::Kind::EqualTo, "title", Value(title)}},
                       std::nullopt, [&found](FoundObject&& object) { found.append(std::move(object)); }, error);
    EXPECT_FALSE(error.has_value()) << describe(error);
    return found;
}

}  // namespace

// The first save passes false as its second argument and later ones pass true. After each success,
// the local copy, the fetched copy and the query by title all carry the new revision.
TEST(StoreRevisionTest, ASaveAtTheStoredRevisionSucceedsAndCountsOn)
{
    TemporaryBackend backend;
    StoredObject object = meeting("First");
    ASSERT_FALSE(Store::saveObject(object, false).has_value());
    EXPECT_EQ(object.revision, 1);
    EXPECT_EQ(fetch(object.objectId)->revision, 1);

    object.values["title"] = Value("Second");
    const auto error = Store::saveObject(object, true);
    ASSERT_FALSE(error.has_value()) << describe(error);
    EXPECT_EQ(object.revision, 2);
    const auto stored = fetch(object.objectId);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->revision, 2);
    EXPECT_EQ(stored->values.value("title"), Value("Second"));
    const QList<FoundObject> found = titled("Second");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].revision, 2);

    // Without a revision the save is unconditional, and still counts.
    StoredObject unnamed{"Meeting", object.objectId, {{"title", Value("Third")}}};
    ASSERT_FALSE(Store::saveObject(unnamed, true).has_value());
    // Like a conditional save, the unconditional one writes the new revision, 3, back into the
    // copy it was given.
    EXPECT_EQ(unnamed.revision, 3);
    EXPECT_EQ(fetch(object.objectId)->revision, 3);
}

// Two saves leave the object at revision 2 with the title Newer. The stale copy then tries
// revisions below it, just above it and far above it.
TEST(StoreRevisionTest, ASaveAtAStaleRevisionFailsAndWritesNothing)
{
    TemporaryBackend backend;
    StoredObject object = meeting("Kept");
    ASSERT_FALSE(Store::saveObject(object, false).has_value());
    StoredObject stale = object;
    object.values["title"] = Value("Newer");
    ASSERT_FALSE(Store::saveObject(object, true).has_value());

    // 1 is behind the stored 2, while 3 and 99 are ahead of it. All three must conflict, so a
    // check that refuses only older revisions fails here.
    for (const qint64 revision : {qint64(1), qint64(3), qint64(99)}) {
        SCOPED_TRACE(revision);
        stale.revision = revision;
        stale.values["title"] = Value("Lost");
        // The stale copy adds a key that was never stored, so the checks below also show that a
        // refused save writes no new field.
        stale.values["extra"] = Value(QStringList{"5550001"});
        const auto error = Store::saveObject(stale, true);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), Error::Code::RevisionConflict);
        // A refused save leaves the caller's revision as it was, unlike a successful one.
        EXPECT_EQ(stale.revision, revision);
        const auto stored = fetch(object.objectId);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->revision, 2);
        // The whole map is compared, so the stale copy's extra key must be absent.
        EXPECT_EQ(stored->values, (QMap<QString, Value>{{"title", Value("Newer")}}));
        EXPECT_TRUE(titled("Lost").isEmpty());
        EXPECT_EQ(titled("Newer").size(), 1);
    }

    // A deleted object stays missing, whatever revision the copy names.
    ASSERT_FALSE(Store::deleteObject("Meeting", object.objectId).has_value());
    // The save is tried with the second argument both true and false, using revision 2, which the
    // object last had.
    for (const bool existing : {true, false}) {
        stale.revision = 2;
        const auto error = Store::saveObject(stale, existing);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), Error::Code::ObjectNotFound);
    }
    std::optional<Error> error;
    // The refused saves have not re-created the object.
    EXPECT_FALSE(Store::fetchObject("Meeting", object.objectId, error).has_value());
}

// Each thread has a connection of its own, as another process sharing the file would.
TEST(StoreRevisionTest, OfWritersRacingFromOneRevisionExactlyOneWins)
{
    TemporaryBackend backend;
    StoredObject object = meeting("Start");
    ASSERT_FALSE(Store::saveObject(object, false).has_value());
    // Closes this thread's connection after the setup save, before the writers start.
    Store::closeThreadConnection();

    constexpr int writers = 8;
    // Every thread fetches before it reaches the barrier. Each copy therefore holds revision 1
    // before any save starts.
    std::barrier ready(writers);
    std::atomic<int> wins = 0;
    std::atomic<int> conflicts = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i) {
        threads.emplace_back([&, i] {
            std::optional<Error> error;
            auto copy = Store::fetchObject("Meeting", object.objectId, error);
            ready.arrive_and_wait();
            // A failed fetch leaves the copy empty. That thread then counts as neither a win nor a
            // conflict, which makes the totals below fail.
            if (copy) {
                copy->values["title"] = Value(QString("Writer %1").arg(i));
                error = Store::saveObject(*copy, true);
                if (!error)
                    ++wins;
                else if (error->code() == Error::Code::RevisionConflict)
                    ++conflicts;
            }
            Store::closeThreadConnection();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wins, 1);
    // Any other error code is counted nowhere. One win plus seven conflicts therefore shows that
    // each save either won or conflicted.
    EXPECT_EQ(conflicts, writers - 1);
    const auto stored = fetch(object.objectId);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->revision, 2);
    // Which writer won depends on timing, so only the shared prefix of the stored title is
    // checked.
    EXPECT_TRUE(stored->values.value("title").toText().value_or("").startsWith("Writer "));
}
