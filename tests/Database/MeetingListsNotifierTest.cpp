/*
 * Checks how MeetingListsNotifier compares two snapshots of the meeting lists and what it
 * announces. changesBetween pairs each identifier that is new, at a new revision or gone with its
 * revision after the refresh, using 0 for a meeting that is gone. sameMeeting matches records by
 * identifier and revision, except that revision 0 matches only the very same record. The last test
 * runs real refreshes through MeetingDatabase and listens to the shared notifier's listsChanged
 * signal.
 */
#include "Database/MeetingListsNotifier.h"
#include "Model/CurrentUser.h"
#include "Support/ConsoleCapture.h"
#include "Support/FreshMeetingStore.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

const QString me = "5550001";
const QString other = "5550002";

using Changes = MeetingListsNotifier::Changes;
using Lists = MeetingDatabase::MeetingLists;

// Builds a record with only an identifier and a revision, the two fields the comparison reads; the
// title check below shows other fields play no part.
std::shared_ptr<Meeting> stored(const std::optional<QString>& id, qint64 revision)
{
    auto meeting = std::make_shared<Meeting>();
    meeting->setId(id);
    meeting->setRevision(revision);
    return meeting;
}

}  // namespace

TEST(MeetingListsNotifierTest, ChangesNameWhatIsNewChangedOrGoneByItsRevision)
{
    const auto local = stored("a", 0);
    struct Case {
        const char* name;
        Lists before;
        Lists after;
        Changes changes;
    };
    // Each case pairs the lists before and after a refresh with the expected changes. The first
    // case moves b from the second list into the first and expects nothing, so changesBetween
    // ignores which list holds a meeting. The last case expects only a at 1, so a record without
    // an identifier yields no gone entry.
    const std::vector<Case> cases = {
        {"the same revisions", {{stored("a", 1)}, {stored("b", 2)}}, {{stored("a", 1), stored("b", 2)}}, {}},
        {"a new revision", {{stored("a", 1)}}, {{stored("a", 2)}}, {{"a", 2}}},
        {"a new meeting", {{}}, {{stored("a", 1)}}, {{"a", 1}}},
        {"a meeting gone", {{stored("a", 1)}, {stored("b", 1)}}, {{stored("b", 1)}}, {{"a", 0}}},
        {"held changed here, without a revision", {{stored("a", 0)}}, {{stored("a", 1)}}, {{"a", 1}}},
        {"the very same record without a revision", {{local}}, {{local}}, {}},
        {"a record still without its identifier", {{stored(std::nullopt, 0)}}, {{stored("a", 1)}}, {{"a", 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeetingListsNotifier::changesBetween(c.before, c.after), c.changes) << c.name;
}

TEST(MeetingListsNotifierTest, MeetingsAreTheSameByIdentifierAndRevisionOnly)
{
    const auto local = stored("a", 0);
    auto retitled = stored("a", 3);
    retitled->setTitle(QStringLiteral("Retitled"));
    EXPECT_TRUE(MeetingListsNotifier::sameMeeting(stored("a", 3).get(), retitled.get()));
    EXPECT_FALSE(MeetingListsNotifier::sameMeeting(stored("a", 3).get(), stored("a", 4).get()));
    EXPECT_FALSE(MeetingListsNotifier::sameMeeting(stored("a", 3).get(), stored("b", 3).get()));
    // Same identifier and revision 0 still differ across two records, so a meeting changed locally
    // without a revision counts as changed unless the record itself is kept.
    EXPECT_FALSE(MeetingListsNotifier::sameMeeting(stored("a", 0).get(), local.get()));
    EXPECT_TRUE(MeetingListsNotifier::sameMeeting(local.get(), local.get()));
    EXPECT_TRUE(MeetingListsNotifier::sameMeeting(nullptr, nullptr));
    EXPECT_FALSE(MeetingListsNotifier::sameMeeting(nullptr, local.get()));
    // Unlike changesBetween, sameMeetings compares list by list, so one meeting moved to another
    // list makes the snapshots differ.
    EXPECT_FALSE(MeetingListsNotifier::sameMeetings({{stored("a", 1)}, {}}, {{}, {stored("a", 1)}}));
}

// On a real store: what a refresh tells the screens.
TEST(MeetingListsNotifierTest, ARefreshTellsWhichMeetingsItFoundChanged)
{
    FreshMeetingStore store(me);
    ConsoleCapture console;
    std::optional<Changes> heard;
    const QMetaObject::Connection connection = QObject::connect(
        &MeetingListsNotifier::shared(), &MeetingListsNotifier::listsChanged,
        [&heard](const Changes& changes) { heard = changes; });
    // Clearing heard first keeps the previous emission from ending the wait. A refresh that finds
    // nothing still emits with empty changes, as the second refresh shows, so a missing signal
    // fails after 5000 ms instead of hanging.
    const auto refresh = [&heard] {
        heard.reset();
        MeetingDatabase::refreshAll();
        return QTest::qWaitFor([&heard] { return heard.has_value(); }, 5000);
    };
    const QString id = FreshMeetingStore::storeObject({{"host", me}, {"status", "Unsent"}, {"title", "Plan"}});

    ASSERT_TRUE(refresh());
    const std::shared_ptr<Meeting> first = MeetingDatabase::hostingMeetings().value(0).value(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->revision(), 0);
    EXPECT_EQ(*heard, (Changes{{id, first->revision()}}));

    ASSERT_TRUE(refresh());
    EXPECT_EQ(*heard, Changes{});

    std::optional<backend::Object> object = FreshMeetingStore::storedObject(id);
    ASSERT_TRUE(object);
    object->setValue("title", "Plan B");
    object->saveInBackground();
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    ASSERT_TRUE(refresh());
    const std::shared_ptr<Meeting> second = MeetingDatabase::hostingMeetings().value(0).value(0);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->revision(), first->revision());
    EXPECT_EQ(*heard, (Changes{{id, second->revision()}}));
    // The notifier is shared and outlives the test, while the lambda holds heard by reference.
    QObject::disconnect(connection);
}
