/*
 * Tests the in-memory meeting lists kept in MeetingDatabase statics, against a fixed signed-in
 * user. These are the attending lists (index 0 holds unanswered invitations, index 1 accepted
 * ones) and the hosting lists (0 drafts, 1 sent). The tests cover the sorted copies returned by
 * the reads, where upsertLocalMeeting places a record, the unanswered flag with the tab-bar images
 * it drives, and the fixed minute series. SetUp and TearDown both reset the statics, so every test
 * starts with no lists at all. Most tests pass a fixed `now` into upsertLocalMeeting, so placement
 * never depends on the wall clock.
 */
#include "Database/MeetingDatabase.h"
#include "Model/CurrentUser.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/TabBarItem.h"
#include "Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Username signed in by SetUp; the placement rules compare host, attendees and answers against it.
const QString me = "5550001";
// A second username used as the host of invitations and as a non-matching attendee.
const QString other = "5550002";
// Fixed reference time handed to upsertLocalMeeting so the future/past split is repeatable.
const QDateTime now(QDate(2027, 1, 12), QTime(10, 0));

using Lists = MeetingDatabase::MeetingLists;

// The store's statics live for the whole process: every test starts from the state before any refresh.
class MeetingDatabaseListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        // Set after reset so the helpers' records are judged against this user from the first
        // statement of each test.
        CurrentUser::setUsername(me);
    }
    void TearDown() override
    {
        reset();
        // Cleared so a later test in the same process does not inherit the signed-in user.
        CurrentUser::setUsername("");
    }

    static void reset()
    {
        // Assigning an empty value leaves no lists at all, which differs from two empty lists: the
        // reads then report isEmpty.
        MeetingDatabase::attendingMeetings() = {};
        MeetingDatabase::hostingMeetings() = {};
        // Dropping the registered item keeps tests from writing images into a TabBarItem that an
        // earlier test destroyed.
        MeetingDatabase::setUpcomingTabBarItem(nullptr);
        MeetingDatabase::setHasUnansweredMeetings(false);
    }

    static std::shared_ptr<Meeting> meeting(const QString& id, Meeting::Status status, std::optional<QDateTime> start)
    {
        // Only id, status and start date are set; host, attendees and answers keep whatever a new
        // Meeting holds.
        auto result = std::make_shared<Meeting>();
        result->setId(id);
        result->setStatus(status);
        result->setStartDate(start);
        return result;
    }

    // An invitation from another host that the current user has not answered.
    static std::shared_ptr<Meeting> invitation(const QString& id, const QDateTime& start)
    {
        auto result = meeting(id, Meeting::Status::Sent, start);
        result->setHost(other);
        result->attendees() = {other, me};
        return result;
    }

    static void refreshWithEmptyLists()
    {
        // Two empty sublists, the shape a refresh gives, so indices 0 and 1 can be assigned or
        // searched directly.
        MeetingDatabase::attendingMeetings() = Lists{{}, {}};
        MeetingDatabase::hostingMeetings() = Lists{{}, {}};
    }

    static QStringList ids(const MeetingDatabase::MeetingList& list)
    {
        QStringList result;
        // Absent ids read as "(none)", so id-less records still show up in list comparisons.
        for (const auto& m : list)
            result.append(m->id().value_or("(none)"));
        return result;
    }
};

TEST_F(MeetingDatabaseListsTest, BeforeAnyRefreshTheReadsFindNoLists)
{
    // Before any refresh the reads give zero lists, not two empty ones, and updateTabBadge finds
    // nothing to flag.
    EXPECT_TRUE(MeetingDatabase::getHostingMeetings().isEmpty());
    EXPECT_TRUE(MeetingDatabase::getAttendingMeetings().isEmpty());
    EXPECT_EQ(MeetingDatabase::nextAcceptedMeeting(), nullptr);
    MeetingDatabase::updateTabBadge();
    EXPECT_FALSE(MeetingDatabase::hasUnansweredMeetings());
}

TEST_F(MeetingDatabaseListsTest, ReadsSortAndGiveCopiesHoldingTheSameRecords)
{
    const auto third = invitation("third", now.addDays(2));
    const auto first = invitation("first", now);
    const auto undated = meeting("draft", Meeting::Status::Unsent, std::nullopt);
    const auto dated = meeting("dated draft", Meeting::Status::Unsent, now.addDays(5));
    // Stored out of date order on purpose (third before first) to show that the read sorts.
    MeetingDatabase::attendingMeetings() = Lists{{third, first}, {}};
    MeetingDatabase::hostingMeetings() = Lists{{undated, dated}, {}};

    Lists attending = MeetingDatabase::getAttendingMeetings();
    // Attending sorts by start date; the record is the same shared_ptr, so the read copies lists,
    // not meetings.
    EXPECT_EQ(ids(attending[0]), QStringList({"first", "third"}));
    EXPECT_EQ(attending[0][0], first);
    // In the hosting read the dated draft comes before the undated one.
    EXPECT_EQ(ids(MeetingDatabase::getHostingMeetings()[0]), QStringList({"dated draft", "draft"}));

    // Changing the returned copy must not touch the store, which still has two lists and now reads
    // first, third, so the read also sorted the stored list itself.
    attending[0].clear();
    attending.append(MeetingDatabase::MeetingList{third});
    EXPECT_EQ(ids(MeetingDatabase::attendingMeetings()[0]), QStringList({"first", "third"}));
    EXPECT_EQ(MeetingDatabase::attendingMeetings().size(), 2);
}

TEST_F(MeetingDatabaseListsTest, NextAcceptedMeetingIsTheEarliestAccepted)
{
    refreshWithEmptyLists();
    // An unanswered invitation sits in list 0 and is never a candidate, so the result stays null.
    MeetingDatabase::attendingMeetings()[0] = {invitation("awaiting", now)};
    EXPECT_EQ(MeetingDatabase::nextAcceptedMeeting(), nullptr);

    const auto onThe3rd = invitation("3rd", QDateTime(QDate(2027, 2, 3), QTime(9, 0)));
    const auto onThe1st = invitation("1st", QDateTime(QDate(2027, 2, 1), QTime(9, 0)));
    MeetingDatabase::attendingMeetings()[1] = {onThe3rd, onThe1st};
    // Of the accepted list (set as 3rd, 1st), the earliest start wins, and the stored list is left
    // sorted.
    EXPECT_EQ(MeetingDatabase::nextAcceptedMeeting(), onThe1st);
    EXPECT_EQ(ids(MeetingDatabase::attendingMeetings()[1]), QStringList({"1st", "3rd"}));
}

// Each case gives the sublist index in which the meeting must land, or nullopt for absent.
// Examples: "accepted and declined" goes to list 1, so a yes outranks a no. "answered but not
// invited" goes nowhere, because only attendees count. "starting now" (0 seconds) counts as future
// and lands in both attending 1 and hosting 1. Drafts go to hosting 0 whatever their date. Past or
// undated sent meetings and someone else's draft go nowhere.
TEST_F(MeetingDatabaseListsTest, UpsertPlacesByStatusDateAndRole)
{
    struct Case {
        const char* name;
        Meeting::Status status;
        QString host;
        std::optional<qint64> secondsFromNow;
        QStringList attendees;
        QStringList respondedYes;
        QStringList respondedNo;
        std::optional<qsizetype> attendingList;
        std::optional<qsizetype> hostingList;
    };
    const auto sent = Meeting::Status::Sent;
    const auto unsent = Meeting::Status::Unsent;
    const std::vector<Case> cases = {
        {"accepted invitation", sent, other, 3600, {other, me}, {me}, {}, 1, std::nullopt},
        {"declined invitation", sent, other, 3600, {other, me}, {}, {me}, std::nullopt, std::nullopt},
        {"unanswered invitation", sent, other, 3600, {other, me}, {}, {}, 0, std::nullopt},
        {"accepted and declined", sent, other, 3600, {me}, {me}, {me}, 1, std::nullopt},
        {"answered but not invited", sent, other, 3600, {other}, {me}, {}, std::nullopt, std::nullopt},
        {"past invitation", sent, other, -1, {me}, {me}, {}, std::nullopt, std::nullopt},
        {"undated invitation", sent, other, std::nullopt, {me}, {}, {}, std::nullopt, std::nullopt},
        {"sent meeting of mine starting now", sent, me, 0, {me}, {me}, {}, 1, 1},
        {"sent meeting of mine, not attending", sent, me, 60, {other}, {}, {}, std::nullopt, 1},
        {"past sent meeting of mine", sent, me, -60, {me}, {me}, {}, std::nullopt, std::nullopt},
        {"undated sent meeting of mine", sent, me, std::nullopt, {me}, {me}, {}, std::nullopt, std::nullopt},
        {"future draft", unsent, me, 3600, {me}, {me}, {}, std::nullopt, 0},
        {"past draft", unsent, me, -3600, {me}, {}, {}, std::nullopt, 0},
        {"undated draft", unsent, me, std::nullopt, {me}, {}, {}, std::nullopt, 0},
        {"someone else's draft", unsent, other, 3600, {me}, {}, {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Reset, then recreate empty lists, so each case sees only its own meeting and its
        // expected position is 0.
        reset();
        refreshWithEmptyLists();
        std::optional<QDateTime> start;
        if (c.secondsFromNow)
            start = now.addSecs(*c.secondsFromNow);
        auto m = meeting("m", c.status, start);
        m->setHost(c.host);
        m->attendees() = c.attendees;
        m->respondedYes() = c.respondedYes;
        m->respondedNo() = c.respondedNo;

        ConsoleCapture console;
        MeetingDatabase::upsertLocalMeeting(m, now);

        // The future check prints one line only for dated meetings; a start equal to `now` (0
        // seconds) prints true because the test uses >= 0.
        const QStringList expectedLines = !c.secondsFromNow ? QStringList()
            : *c.secondsFromNow >= 0                        ? QStringList{"is meeting future? true"}
                                                             : QStringList{"is meeting future? false"};
        EXPECT_EQ(console.lines(), expectedLines) << c.name;
        // indexOfMeeting yields the sublist and position, or nullopt when the meeting is in none
        // of the lists.
        EXPECT_EQ(MeetingDatabase::indexOfMeeting(*m, MeetingDatabase::attendingMeetings()),
                  c.attendingList ? std::optional(MeetingDatabase::MeetingIndex(*c.attendingList, 0)) : std::nullopt)
            << c.name;
        EXPECT_EQ(MeetingDatabase::indexOfMeeting(*m, MeetingDatabase::hostingMeetings()),
                  c.hostingList ? std::optional(MeetingDatabase::MeetingIndex(*c.hostingList, 0)) : std::nullopt)
            << c.name;
    }
}

TEST_F(MeetingDatabaseListsTest, UpsertMovesTheMeetingAndTakesTheListedRecordsPlace)
{
    refreshWithEmptyLists();
    const auto earlier = meeting("d0", Meeting::Status::Unsent, std::nullopt);
    const auto listed = meeting("d1", Meeting::Status::Unsent, std::nullopt);
    const auto later = meeting("d2", Meeting::Status::Unsent, std::nullopt);
    // Three undated drafts, so their order reflects insertion rather than any date sort.
    MeetingDatabase::hostingMeetings()[0] = {earlier, listed, later};

    // Same id but a different shared_ptr, so the record is matched by id and not by pointer.
    const auto edited = listed->copy();
    edited->setTitle("edited");
    MeetingDatabase::upsertLocalMeeting(edited, now);
    // The listed "d1" is removed and the edited record is appended at the end: d0, d2, d1.
    EXPECT_EQ(ids(MeetingDatabase::hostingMeetings()[0]), QStringList({"d0", "d2", "d1"}));
    EXPECT_EQ(MeetingDatabase::hostingMeetings()[0][2], edited);

    const auto invited = invitation("i", now.addDays(1));
    MeetingDatabase::upsertLocalMeeting(invited, now);
    // The same record now holds an answer; upserting it again moves it from list 0 to list 1
    // rather than duplicating it.
    invited->respondedYes().append(me);
    MeetingDatabase::upsertLocalMeeting(invited, now);
    EXPECT_TRUE(MeetingDatabase::attendingMeetings()[0].isEmpty());
    EXPECT_EQ(MeetingDatabase::attendingMeetings()[1], MeetingDatabase::MeetingList{invited});
}

TEST_F(MeetingDatabaseListsTest, MeetingsWithoutIdentifierMatchEachOther)
{
    refreshWithEmptyLists();
    const auto firstWithout = meeting("", Meeting::Status::Unsent, std::nullopt);
    // The id is cleared explicitly, so the id-less case does not rest on the empty string passed
    // above.
    firstWithout->setId(std::nullopt);
    const auto withId = meeting("x", Meeting::Status::Unsent, std::nullopt);
    const auto secondWithout = firstWithout->copy();
    MeetingDatabase::hostingMeetings()[0] = {withId, firstWithout, secondWithout};
    // A record with an id still finds itself, at the first position.
    EXPECT_EQ(MeetingDatabase::indexOfMeeting(*withId, MeetingDatabase::hostingMeetings()),
              MeetingDatabase::MeetingIndex(0, 0));

    const auto newWithout = firstWithout->copy();
    // The new id-less record replaces only the first id-less match (firstWithout) and is appended,
    // so secondWithout stays.
    MeetingDatabase::upsertLocalMeeting(newWithout, now);
    EXPECT_EQ(MeetingDatabase::hostingMeetings()[0], MeetingDatabase::MeetingList({withId, secondWithout, newWithout}));
}

TEST_F(MeetingDatabaseListsTest, UpsertBeforeAnyRefreshStartsFromEmptyLists)
{
    const auto draft = meeting("d", Meeting::Status::Unsent, std::nullopt);
    // Called without a time argument; before any refresh the upsert first creates the two empty
    // hosting lists.
    MeetingDatabase::upsertLocalMeeting(draft);
    const Lists hosting = MeetingDatabase::getHostingMeetings();
    ASSERT_EQ(hosting.size(), 2);
    EXPECT_EQ(hosting[0], MeetingDatabase::MeetingList{draft});
    EXPECT_TRUE(hosting[1].isEmpty());
}

TEST_F(MeetingDatabaseListsTest, FlagFollowsTheAwaitingListOntoTheTabImages)
{
    refreshWithEmptyLists();
    const auto a = invitation("a", now.addDays(1));
    const auto b = invitation("b", now.addDays(2));
    // Both unanswered and in the future, so both go into attending list 0.
    MeetingDatabase::upsertLocalMeeting(a, now);
    MeetingDatabase::upsertLocalMeeting(b, now);

    ui::TabBarItem item;
    // The flag follows list 0 being non-empty, and no item is registered yet to receive images.
    MeetingDatabase::updateTabBadge();
    EXPECT_TRUE(MeetingDatabase::hasUnansweredMeetings());
    EXPECT_FALSE(item.image()) << "no item registered yet";

    // Registering stores the pointer only; images change when setHasUnansweredMeetings runs next.
    MeetingDatabase::setUpcomingTabBarItem(&item);
    EXPECT_FALSE(item.image()) << "registering alone sets no image";
    MeetingDatabase::setHasUnansweredMeetings(MeetingDatabase::hasUnansweredMeetings());
    ASSERT_TRUE(item.image() && item.selectedImage());
    EXPECT_EQ(item.image()->name(), "tab_upcoming_with_badge");
    // Badged state: the unselected image keeps its own colours (AlwaysOriginal) and the selected
    // one is Automatic.
    EXPECT_EQ(item.image()->renderingMode(), ui::Image::RenderingMode::AlwaysOriginal);
    EXPECT_EQ(item.selectedImage()->name(), "tab_upcoming_with_badge");
    EXPECT_EQ(item.selectedImage()->renderingMode(), ui::Image::RenderingMode::Automatic);

    a->respondedYes().append(me);
    // "a" moves to list 1, but "b" still waits, so the badge stays.
    MeetingDatabase::upsertLocalMeeting(a, now);
    MeetingDatabase::updateTabBadge();
    EXPECT_TRUE(MeetingDatabase::hasUnansweredMeetings());
    EXPECT_EQ(item.image()->name(), "tab_upcoming_with_badge");

    b->respondedNo().append(me);
    // A declined invitation leaves every list, which empties list 0 and clears the flag and the
    // badge.
    MeetingDatabase::upsertLocalMeeting(b, now);
    MeetingDatabase::updateTabBadge();
    EXPECT_FALSE(MeetingDatabase::hasUnansweredMeetings());
    ASSERT_TRUE(item.image() && item.selectedImage());
    EXPECT_EQ(item.image()->name(), "tab_upcoming");
    EXPECT_EQ(item.image()->renderingMode(), ui::Image::RenderingMode::Automatic);
    EXPECT_EQ(item.selectedImage()->name(), "tab_upcoming");
}

TEST_F(MeetingDatabaseListsTest, ADestroyedTabItemIsNoLongerUpdated)
{
    {
        // The item is destroyed at the closing brace.
        ui::TabBarItem item;
        MeetingDatabase::setUpcomingTabBarItem(&item);
        EXPECT_EQ(MeetingDatabase::upcomingTabBarItem(), &item);
    }
    // The store no longer reports the destroyed item, so the setter below touches no dangling
    // pointer.
    EXPECT_EQ(MeetingDatabase::upcomingTabBarItem(), nullptr);
    MeetingDatabase::setHasUnansweredMeetings(true);
    EXPECT_TRUE(MeetingDatabase::hasUnansweredMeetings());
}

TEST_F(MeetingDatabaseListsTest, MinuteSeriesIsTheFixedSeventyNineDays)
{
    // Constant data: the test pins its length, its total, both ends and the only three zero
    // positions, so any edit to the series fails here.
    const QList<qint64> minutes = MeetingDatabase::meetingMinutesData();
    ASSERT_EQ(minutes.size(), 79);
    EXPECT_EQ(std::accumulate(minutes.begin(), minutes.end(), qint64(0)), 9982);
    EXPECT_EQ(minutes.first(), 195);
    EXPECT_EQ(minutes.last(), 42);
    EXPECT_EQ(minutes[66], 0);
    EXPECT_EQ(minutes[70], 0);
    EXPECT_EQ(minutes[74], 0);
    EXPECT_EQ(std::count(minutes.begin(), minutes.end(), 0), 3);
}

}  // namespace
