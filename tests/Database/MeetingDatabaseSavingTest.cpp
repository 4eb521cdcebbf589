/*
 * Tests MeetingDatabase's writes to the backend: createMeeting, updateMeeting, respondToMeeting,
 * cancelMeeting and deleteDraft, along with their effect on the in-memory lists and the console.
 * Saves finish in the background, so tests call TemporaryBackend::waitForBackgroundWork before
 * reading ids or counting objects. The cases show that a write issued before the new object's id
 * arrives waits behind the creation and reaches the same object, and that a blank record is
 * deleted instead of saved. They also show that an invitee's answer is merged into the stored copy
 * by talking-point position, and that a host's stale edit keeps answers given in the meantime. The
 * fixture signs in as `host`, and tests switch CurrentUser to act as the invitee.
 */
#include "Database/MeetingDatabase.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Query.h"
#include "Support/ConsoleCapture.h"
#include "Support/FreshMeetingStore.h"

#include <gtest/gtest.h>

using backend::Value;

namespace {

// Host of every stored invitation and the user the fixture signs in.
const QString host = "5550001";
const QString invitee = "5550002";

// Waits first so saves and deletes still running are counted; the find's error is not examined.
QList<backend::Object> allStoredObjects()
{
    EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork());
    std::optional<backend::Error> error;
    return backend::Query("Meeting").findObjects(error);
}

std::shared_ptr<Meeting> loaded(const QString& id)
{
    const auto object = FreshMeetingStore::storedObject(id);
    // Null when no stored object has that id, so callers ASSERT before dereferencing.
    return object ? MeetingDatabase::meetingFromObject(*object) : nullptr;
}

QStringList relevantUsers(const backend::Object& object, qsizetype point)
{
    const QStringList points = object.value("talkingPoints")->toStringList().value_or(QStringList());
    // Decodes the stored point at that position; a shorter list gives "(no point)", so a missing
    // point fails the comparison instead of reading past the end.
    return point < points.size() ? TalkingPoint::decode(points[point])->relevantUsers() : QStringList{"(no point)"};
}

class MeetingDatabaseSavingTest : public ::testing::Test {
protected:
    // A complete sent invitation of the host to the invitee, stored in the backend.
    static QString storeInvitation(const QStringList& talkingPoints)
    {
        // All ten keys are set, the host has already accepted, and the start is two days ahead so
        // the invitation counts as upcoming.
        return FreshMeetingStore::storeObject(
            {{"status", "Sent"}, {"host", host}, {"title", "Plan"}, {"startDate", QDateTime::currentDateTime().addDays(2)},
             {"duration", 30}, {"location", "Room"}, {"attendees", QStringList{host, invitee}},
             {"respondedYes", QStringList{host}}, {"respondedNo", QStringList{}}, {"talkingPoints", talkingPoints}});
    }

    // A new meeting whose create-save has completed.
    static std::shared_ptr<Meeting> created()
    {
        auto meeting = std::make_shared<Meeting>();
        MeetingDatabase::createMeeting(meeting);
        // The wait lets the creation finish, so the returned record already has its id.
        EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork());
        EXPECT_TRUE(meeting->id());
        return meeting;
    }

    FreshMeetingStore store{host};
    ConsoleCapture console;
};

}  // namespace

TEST_F(MeetingDatabaseSavingTest, CreatingMakesAnObjectHoldingHostAndTheIdArrivesLater)
{
    auto meeting = std::make_shared<Meeting>();
    MeetingDatabase::createMeeting(meeting);
    // The line is printed at once, while the id is still absent; the description of a new untitled
    // record starts "{(nil) title: nil;".
    EXPECT_EQ(console.lines(), QStringList({"created meeting: " + meeting->description()}));
    EXPECT_TRUE(console.lines()[0].startsWith("created meeting: {(nil) title: nil;"));
    EXPECT_FALSE(meeting->id());
    // Creating adds nothing to the in-memory lists.
    EXPECT_TRUE(MeetingDatabase::getHostingMeetings().isEmpty());  // enters no list yet

    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    ASSERT_TRUE(meeting->id());
    const auto object = FreshMeetingStore::storedObject(*meeting->id());
    ASSERT_TRUE(object);
    // The created object holds only the host key; the other keys appear on the first update.
    EXPECT_EQ(object->keys(), QStringList({"host"}));
    EXPECT_EQ(object->value("host"), Value(host));
}

TEST_F(MeetingDatabaseSavingTest, SavingBeforeTheIdArrivesWaitsBehindTheCreationAndReachesItsObject)
{
    auto meeting = std::make_shared<Meeting>();
    MeetingDatabase::createMeeting(meeting);
    meeting->setTitle("Draft");
    // Issued before the creation has finished; the record enters hosting list 0 at once without an
    // id.
    MeetingDatabase::updateMeeting(meeting);
    EXPECT_FALSE(meeting->id());
    EXPECT_EQ(MeetingDatabase::getHostingMeetings()[0], MeetingDatabase::MeetingList({meeting}));
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    ASSERT_TRUE(meeting->id());
    // The queued update reached the created object, which now has all ten keys.
    EXPECT_EQ(FreshMeetingStore::storedObject(*meeting->id())->keys().size(), 10);
    EXPECT_EQ(loaded(*meeting->id())->title(), "Draft");

    meeting->setLocation("Room");
    MeetingDatabase::updateMeeting(meeting);
    const auto stored = loaded(*meeting->id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title(), "Draft");
    EXPECT_EQ(stored->location(), "Room");
    EXPECT_EQ(stored->status(), Meeting::Status::Unsent);
    EXPECT_EQ(MeetingDatabase::getHostingMeetings()[0].size(), 1);
    // The second update reached the same object instead of creating another.
    EXPECT_EQ(allStoredObjects().size(), 1);
}

TEST_F(MeetingDatabaseSavingTest, ABlankRecordIsDeletedInsteadOfSaved)
{
    // With the id arrived or not: the deletion waits behind the creation, so the object goes either way.
    for (const bool idArrived : {true, false}) {
        SCOPED_TRACE(idArrived);
        auto meeting = std::make_shared<Meeting>();
        MeetingDatabase::createMeeting(meeting);
        if (idArrived) {
            ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
        }
        // The titled copy is saved first, so a listed draft exists when the blank original is
        // updated.
        auto draft = meeting->copy();
        draft->setTitle("x");
        MeetingDatabase::updateMeeting(draft);
        console.clear();
        MeetingDatabase::updateMeeting(meeting);
        // The blank original matches the listed copy and is deleted: one list entry and one stored
        // object go, whether or not the id had arrived.
        EXPECT_EQ(console.lines(), QStringList({"updating meeting: " + meeting->description(), "meeting is empty...deleting"}));
        EXPECT_TRUE(MeetingDatabase::getHostingMeetings()[0].isEmpty());
        EXPECT_TRUE(allStoredObjects().isEmpty());
    }
}

TEST_F(MeetingDatabaseSavingTest, SendingMovesTheDraftAndStoresSent)
{
    auto meeting = created();
    meeting->setTitle("Plan");
    meeting->setStartDate(QDateTime::currentDateTime().addDays(1));
    meeting->setDuration(0);
    meeting->setLocation("Room");
    meeting->talkingPoints() = {std::make_shared<TalkingPoint>("Budget", QStringList{host})};
    MeetingDatabase::updateMeeting(meeting);
    ASSERT_EQ(MeetingDatabase::getHostingMeetings()[0].size(), 1);

    // The host accepts its own meeting, so after sending it also counts as an accepted attending
    // meeting.
    meeting->respondedYes().append(host);
    meeting->setStatus(Meeting::Status::Sent);
    MeetingDatabase::updateMeeting(meeting);
    const auto hosting = MeetingDatabase::getHostingMeetings();
    const auto attending = MeetingDatabase::getAttendingMeetings();
    EXPECT_TRUE(hosting[0].isEmpty());
    // Sending moves the record from hosting list 0 to list 1 and adds it to attending list 1.
    EXPECT_EQ(hosting[1], MeetingDatabase::MeetingList({meeting}));
    EXPECT_EQ(attending[1], MeetingDatabase::MeetingList({meeting}));

    const auto stored = loaded(*meeting->id());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status(), Meeting::Status::Sent);
    // The round trip through the store keeps every described field, and a duration of 0 is stored
    // as 0, not null.
    EXPECT_EQ(stored->description(), meeting->description());
    EXPECT_EQ(stored->duration(), 0);
}

TEST_F(MeetingDatabaseSavingTest, AnAnswerJoinsTheBackendCopyByPosition)
{
    // Each case stores an invitation, lets the invitee answer from a local record, and checks the
    // merged stored object. Example "the host added a third point meanwhile": stored points A, B,
    // C while the local record holds two, and ticking 0 and 1 marks A and B, while C stays
    // unmarked. In "pairs by position, not by text", the local points are swapped to A, B, so
    // ticking local point 0 ("A") marks stored position 0, which holds "B".
    struct Case {
        const char* name;
        QStringList storedPoints;   // as the host saved them
        qsizetype localPoints;      // how many of them the invitee's record holds
        QList<qsizetype> ticked;    // accepted with these points; empty: declined
        QStringList yes, no;
        QList<QStringList> relevant;
    };
    const std::vector<Case> cases = {
        {"accept ticking 0 and 2", {"A", "B", "C"}, 3, {0, 2}, {host, invitee}, {}, {{invitee}, {}, {invitee}}},
        {"the host added a third point meanwhile", {"A", "B", "C"}, 2, {0, 1}, {host, invitee}, {},
         {{invitee}, {invitee}, {}}},
        {"pairs by position, not by text", {"B", "A"}, 2, {0}, {host, invitee}, {}, {{invitee}, {}}},
        {"decline", {"A", "B"}, 2, {}, {host}, {invitee}, {{}, {}}},
    };
    // Answers are given as the invitee.
    CurrentUser::setUsername(invitee);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = storeInvitation(c.storedPoints);
        auto meeting = loaded(id);
        ASSERT_TRUE(meeting);
        // Truncating imitates a record loaded before the host added points.
        meeting->talkingPoints().resize(c.localPoints);
        if (c.name == std::string("pairs by position, not by text"))
            std::swap(meeting->talkingPoints()[0], meeting->talkingPoints()[1]);
        if (c.ticked.isEmpty())
            meeting->respondedNo().append(invitee);
        else
            meeting->respondedYes().append(invitee);
        for (const qsizetype point : c.ticked)
            meeting->talkingPoints()[point]->relevantUsers().append(invitee);

        // The invitee's name is added to the stored answer lists next to the host's accepted
        // entry, and the title stays as the host saved it.
        MeetingDatabase::respondToMeeting(meeting);
        const auto object = FreshMeetingStore::storedObject(id);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->value("respondedYes"), Value(c.yes));
        EXPECT_EQ(object->value("respondedNo"), Value(c.no));
        EXPECT_EQ(object->value("title"), Value("Plan"));
        for (qsizetype point = 0; point < c.relevant.size(); ++point)
            EXPECT_EQ(relevantUsers(*object, point), c.relevant[point]) << "point " << point;
    }
}

TEST_F(MeetingDatabaseSavingTest, TheAnswerOfASecondWindowReplacesTheFirstOne)
{
    CurrentUser::setUsername(invitee);
    const QString id = storeInvitation({"A"});
    auto first = loaded(id);
    auto second = loaded(id);
    // The first window declines.
    first->respondedNo().append(invitee);
    MeetingDatabase::respondToMeeting(first);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());

    second->respondedYes().append(invitee);
    second->talkingPoints()[0]->relevantUsers().append(invitee);
    MeetingDatabase::respondToMeeting(second);
    // The accepting record from the second window is the only one in attending list 1.
    EXPECT_EQ(MeetingDatabase::getAttendingMeetings()[1], MeetingDatabase::MeetingList({second}));
    const auto object = FreshMeetingStore::storedObject(id);
    // The decline is replaced: the invitee is out of respondedNo and in respondedYes, with the
    // point ticked.
    EXPECT_EQ(object->value("respondedYes"), Value(QStringList{host, invitee}));
    EXPECT_EQ(object->value("respondedNo"), Value(QStringList()));
    EXPECT_EQ(relevantUsers(*object, 0), QStringList{invitee});
}

TEST_F(MeetingDatabaseSavingTest, AHostsEditLoadedBeforeAnAnswerKeepsTheAnswer)
{
    // Two points share the text "B", to show that each stored point is paired only once.
    const QString id = storeInvitation({"A", "B", "B"});
    // Copied as the host before any answer exists, so this copy lacks the invitee's answer.
    auto hostsCopy = loaded(id)->copy();

    CurrentUser::setUsername(invitee);
    auto answer = loaded(id);
    answer->respondedYes().append(invitee);
    // The invitee ticks A and the first B.
    answer->talkingPoints()[0]->relevantUsers().append(invitee);
    answer->talkingPoints()[1]->relevantUsers().append(invitee);
    MeetingDatabase::respondToMeeting(answer);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());

    // The host renames A, puts a new point first and edits the title, all from the copy loaded before.
    CurrentUser::setUsername(host);
    hostsCopy->setTitle("Plan, edited");
    hostsCopy->talkingPoints()[0] = std::make_shared<TalkingPoint>("A renamed");
    // After this the host's points read New, A renamed, B, B.
    hostsCopy->talkingPoints().prepend(std::make_shared<TalkingPoint>("New"));
    MeetingDatabase::updateMeeting(hostsCopy);
    const auto object = FreshMeetingStore::storedObject(id);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->value("title"), Value("Plan, edited"));
    EXPECT_EQ(object->value("respondedYes"), Value(QStringList{host, invitee}));
    EXPECT_EQ(object->value("respondedNo"), Value(QStringList{}));
    // The tick on the first B survives. The tick on A is lost because "A renamed" is a new point,
    // and the second B gets none.
    const QList<QStringList> expected = {{}, {}, {invitee}, {}};  // New, A renamed, B, B (each paired once)
    for (qsizetype point = 0; point < expected.size(); ++point)
        EXPECT_EQ(relevantUsers(*object, point), expected[point]) << "point " << point;
    // The host's stale copy itself now holds the invitee's acceptance merged from the store.
    EXPECT_EQ(hostsCopy->respondedYes(), QStringList({host, invitee}));
}

TEST_F(MeetingDatabaseSavingTest, CancellingAndDeletingRemoveListsAndObject)
{
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<Meeting>&)> write;
        QString line;
    };
    const std::vector<Case> cases = {
        {"cancel", MeetingDatabase::cancelMeeting, "cancelling meeting: "},
        {"delete draft", MeetingDatabase::deleteDraft, "deleting draft "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto meeting = loaded(storeInvitation({"A"}));
        // The host is the only attendee and has accepted, so the upsert places the meeting in both
        // hosting list 1 and attending list 1.
        meeting->attendees() = {host};
        MeetingDatabase::upsertLocalMeeting(meeting);
        ASSERT_EQ(MeetingDatabase::getHostingMeetings()[1].size(), 1);
        ASSERT_EQ(MeetingDatabase::getAttendingMeetings()[1].size(), 1);
        console.clear();
        c.write(meeting);
        // Each write prints one line with its prefix and the meeting's description.
        EXPECT_EQ(console.lines(), QStringList({c.line + meeting->description()}));
        EXPECT_TRUE(MeetingDatabase::getHostingMeetings()[1].isEmpty());
        EXPECT_TRUE(MeetingDatabase::getAttendingMeetings()[1].isEmpty());
        // Both writes remove the meeting from every list and delete its stored object.
        EXPECT_TRUE(allStoredObjects().isEmpty());
    }
}

TEST_F(MeetingDatabaseSavingTest, AChangeToAMeetingSomebodyDeletedIsWrittenAndTakesItOutOfTheLists)
{
    auto meeting = loaded(storeInvitation({"A"}));
    // The stored object is deleted behind the record's back; the local record still has its id.
    allStoredObjects()[0].deleteInBackground();  // somebody else deleted it
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    meeting->setTitle("Edited");
    console.clear();
    MeetingDatabase::updateMeeting(meeting);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // The update still runs, but its fetch of the object fails and prints a third line.
    ASSERT_EQ(console.lines().size(), 3);  // the update, the start date, the fetch's error
    EXPECT_FALSE(console.lines()[2].isEmpty());
    // The meeting leaves the lists, and the object is not recreated, so the store stays empty.
    EXPECT_TRUE(MeetingDatabase::getHostingMeetings()[1].isEmpty());
    EXPECT_TRUE(allStoredObjects().isEmpty());
}
