/*
 * Tests MeetingDatabase against a backend store prepared for one signed-in user. Covered are
 * meetingFromObject, which maps a stored "Meeting" object to a Meeting and falls back to defaults
 * on malformed values, and copyMeetingToObject, which writes every key back. The tests also check
 * that fetchAttendingMeetings and fetchHostingMeetings select by user, status and start time with
 * the boundary at `now`, and that refreshAll replaces the lists. Data goes from
 * FreshMeetingStore::storeObject into the backend, then through a query or the mapper into Meeting
 * records. The attending query also sets the unanswered flag, but only when it succeeds.
 */
#include "Database/MeetingDatabase.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Client.h"
#include "Support/ConsoleCapture.h"
#include "Support/FreshMeetingStore.h"

#include <gtest/gtest.h>

#include <functional>

using backend::Value;

namespace {

// The signed-in user handed to the fixture's store.
const QString me = "5550001";
const QString other = "5550002";
// The milliseconds matter: one stored meeting starts 1 ms before this instant and must already
// count as past.
const QDateTime now(QDate(2031, 3, 3), QTime(9, 5, 0, 250));

QStringList titles(const MeetingDatabase::MeetingList& meetings)
{
    QStringList result;
    // Absent titles show as "(untitled)", so a lost title still fails the comparison visibly.
    for (const auto& meeting : meetings)
        result << meeting->title().value_or("(untitled)");
    return result;
}

std::shared_ptr<Meeting> mapped(const std::vector<std::pair<QString, Value>>& values)
{
    // Keys are set in the given order on a fresh "Meeting" object before mapping; a null result
    // means the mapper rejected it.
    backend::Object object("Meeting");
    for (const auto& [key, value] : values)
        object.setValue(key, value);
    return MeetingDatabase::meetingFromObject(object);
}

class MeetingDatabaseQueriesTest : public ::testing::Test {
protected:
    // Built once per test for `me`, giving each test its own store and signed-in user.
    FreshMeetingStore store{me};
};

}  // namespace

TEST_F(MeetingDatabaseQueriesTest, AnObjectHoldingOnlyHostReadsAsAnEmptyDraft)
{
    const auto meeting = mapped({{"host", other}});
    ASSERT_NE(meeting, nullptr);
    // With only a host, the status falls back to Unsent and every optional field stays absent.
    EXPECT_EQ(meeting->status(), Meeting::Status::Unsent);
    EXPECT_EQ(meeting->host(), other);
    EXPECT_FALSE(meeting->id() || meeting->title() || meeting->startDate() || meeting->duration() || meeting->location());
    EXPECT_TRUE(meeting->attendees().isEmpty());  // not the signed-in user of a new record
    EXPECT_TRUE(meeting->respondedYes().isEmpty() && meeting->respondedNo().isEmpty());
    EXPECT_TRUE(meeting->talkingPoints().isEmpty());
}

// Each case maps an object holding host `me` plus one key, then checks how that value reads.
// Status must be the exact text "Sent"; "sent", "" and 1 all read as Unsent. A non-text title is
// absent, while an empty text title is kept. 45.7 truncates to a duration of 45, and numbers given
// as text are not parsed. A single non-text element drops the whole attendee list. A non-text
// talking-point element still yields a point with empty text, and escapes that do not decode, such
// as "100%" or "%ZZ", stay literal.
TEST_F(MeetingDatabaseQueriesTest, MalformedValuesReadAsTheDefaults)
{
    const QDateTime start(QDate(2030, 5, 6), QTime(7, 8, 9, 10));
    struct Case {
        const char* name;
        QString key;
        Value value;
        std::function<void(const Meeting&)> check;
    };
    const std::vector<Case> cases = {
        {"status Sent", "status", "Sent", [](const Meeting& m) { EXPECT_EQ(m.status(), Meeting::Status::Sent); }},
        {"status in lower case", "status", "sent", [](const Meeting& m) { EXPECT_EQ(m.status(), Meeting::Status::Unsent); }},
        {"status empty", "status", "", [](const Meeting& m) { EXPECT_EQ(m.status(), Meeting::Status::Unsent); }},
        {"status a number", "status", 1, [](const Meeting& m) { EXPECT_EQ(m.status(), Meeting::Status::Unsent); }},
        {"title null", "title", Value(), [](const Meeting& m) { EXPECT_FALSE(m.title()); }},
        {"title a number", "title", 3, [](const Meeting& m) { EXPECT_FALSE(m.title()); }},
        {"title empty", "title", "", [](const Meeting& m) { EXPECT_EQ(m.title(), ""); }},
        {"start date", "startDate", start, [start](const Meeting& m) { EXPECT_EQ(m.startDate(), start); }},
        {"start date as text", "startDate", "2030-05-06", [](const Meeting& m) { EXPECT_FALSE(m.startDate()); }},
        {"duration null", "duration", Value(), [](const Meeting& m) { EXPECT_FALSE(m.duration()); }},
        {"duration floating", "duration", 45.7, [](const Meeting& m) { EXPECT_EQ(m.duration(), 45); }},
        {"duration as text", "duration", "30", [](const Meeting& m) { EXPECT_FALSE(m.duration()); }},
        {"location a list", "location", QStringList{"x"}, [](const Meeting& m) { EXPECT_FALSE(m.location()); }},
        {"attendees with a number", "attendees", QList<Value>{Value(me), Value(5)},
         [](const Meeting& m) { EXPECT_TRUE(m.attendees().isEmpty()); }},
        {"attendees a text", "attendees", me, [](const Meeting& m) { EXPECT_TRUE(m.attendees().isEmpty()); }},
        {"respondedYes", "respondedYes", QStringList{me, ""},
         [](const Meeting& m) { EXPECT_EQ(m.respondedYes(), QStringList({me, ""})); }},
        {"respondedNo null", "respondedNo", Value(), [](const Meeting& m) { EXPECT_TRUE(m.respondedNo().isEmpty()); }},
        {"talking points with elements that are not texts", "talkingPoints",
         QList<Value>{Value("a,5550001"), Value(1), Value(), Value(QStringList{"b"}), Value("c")},
         [](const Meeting& m) {
             QStringList texts;
             for (const auto& point : m.talkingPoints())
                 texts.append(point->text());
             EXPECT_EQ(texts, QStringList({"a", "", "", "", "c"}));  // one point per element, by position
             EXPECT_EQ(m.talkingPoints()[0]->relevantUsers(), QStringList({"5550001"}));
             EXPECT_TRUE(m.talkingPoints()[1]->relevantUsers().isEmpty());
         }},
        {"talking points a text", "talkingPoints", "a", [](const Meeting& m) { EXPECT_TRUE(m.talkingPoints().isEmpty()); }},
        {"malformed talking-point texts", "talkingPoints", QStringList{"a%2Cb,5550001", "100%", "%ZZ,%E2", ""},
         [](const Meeting& m) {
             ASSERT_EQ(m.talkingPoints().size(), 4);  // one point per stored text, whatever it holds
             EXPECT_EQ(m.talkingPoints()[0]->text(), "a,b");
             EXPECT_EQ(m.talkingPoints()[0]->relevantUsers(), QStringList({"5550001"}));
             EXPECT_EQ(m.talkingPoints()[1]->text(), "100%");
             EXPECT_EQ(m.talkingPoints()[2]->text(), "%ZZ");
             EXPECT_EQ(m.talkingPoints()[2]->relevantUsers().size(), 1);
             EXPECT_EQ(m.talkingPoints()[3]->text(), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Host `me` is always included so the object passes the host check and only the case's key
        // varies.
        const auto meeting = mapped({{"host", me}, {c.key, c.value}});
        ASSERT_NE(meeting, nullptr);
        c.check(*meeting);
    }
    // A missing host, a numeric host or a null host makes the mapper return null instead of a
    // draft.
    EXPECT_EQ(mapped({{"title", "no host"}}), nullptr);
    EXPECT_EQ(mapped({{"host", 5550001}}), nullptr);
    EXPECT_EQ(mapped({{"host", Value()}}), nullptr);
}

TEST_F(MeetingDatabaseQueriesTest, CopyWritesAllTenKeysAndNullForAbsentValues)
{
    // Seeded with three keys, so the copy must overwrite "title" and "duration" with null and add
    // the rest.
    const QString id = FreshMeetingStore::storeObject({{"host", me}, {"title", "old"}, {"duration", 30}});
    auto object = FreshMeetingStore::storedObject(id);
    ASSERT_TRUE(object);

    Meeting record;
    record.setStatus(Meeting::Status::Sent);
    // Host and attendees are never set on this record, yet both are written as `me` below, so a
    // new Meeting carries the signed-in user in them.
    record.setStartDate(now);
    record.respondedNo() = {other};
    record.talkingPoints() = {std::make_shared<TalkingPoint>("a,b", QStringList{me})};
    // The passed object changes at once, and reading the store again shows the copy was saved too.
    MeetingDatabase::copyMeetingToObject(record, *object);
    EXPECT_EQ(object->value("title"), Value());

    const auto stored = FreshMeetingStore::storedObject(id);
    ASSERT_TRUE(stored);
    // Ten keys in all: absent values become null rather than being left out, and respondedYes is
    // written as an empty list.
    EXPECT_EQ(stored->keys().size(), 10);
    EXPECT_EQ(stored->value("status"), Value("Sent"));
    EXPECT_EQ(stored->value("host"), Value(me));
    EXPECT_EQ(stored->value("title"), Value());
    EXPECT_EQ(stored->value("startDate"), Value(now));
    EXPECT_EQ(stored->value("duration"), Value());
    EXPECT_EQ(stored->value("location"), Value());
    EXPECT_EQ(stored->value("attendees"), Value(QStringList{me}));
    EXPECT_EQ(stored->value("respondedYes"), Value(QStringList{}));
    EXPECT_EQ(stored->value("respondedNo"), Value(QStringList{other}));
    // The comma inside the point's text is escaped so the following comma can separate the text
    // from the relevant users.
    EXPECT_EQ(stored->value("talkingPoints"), Value(QStringList{"a%2Cb,5550001"}));
}

TEST_F(MeetingDatabaseQueriesTest, QueriesSelectByUserStatusAndStartWithTheBoundaryAtNow)
{
    // Stores a sent meeting with the given host, start, attendees and answers.
    const auto sent = [](const QString& title, const QString& host, const QDateTime& start,
                         const QStringList& attendees, const QStringList& yes = {}, const QStringList& no = {}) {
        FreshMeetingStore::storeObject({{"title", title}, {"host", host}, {"status", "Sent"}, {"startDate", start},
                                        {"attendees", attendees}, {"respondedYes", yes}, {"respondedNo", no}});
    };
    sent("later invitation", other, now.addDays(2), {other, me});
    // Exactly at `now`: the query counts it as upcoming, while the one 1 ms earlier is left out.
    sent("at now", other, now, {other, me});
    sent("just before now", other, now.addMSecs(-1), {other, me});
    sent("accepted and declined", other, now.addDays(1), {me}, {me}, {me});
    sent("declined", other, now.addDays(1), {me}, {}, {me});
    sent("not invited", other, now.addDays(1), {other});
    sent("my own, accepted", me, now.addDays(3), {me}, {me});
    sent("my own, past", me, now.addDays(-3), {me}, {me});
    // A lower-case status is not "Sent", so no query returns this one.
    FreshMeetingStore::storeObject({{"title", "lower-case status"}, {"host", me}, {"status", "sent"},
                                    {"startDate", now.addDays(1)}, {"attendees", QStringList{me}}});
    FreshMeetingStore::storeObject({{"title", "no host"}, {"status", "Sent"}, {"startDate", now.addDays(1)},
                                    {"attendees", QStringList{me}}});
    FreshMeetingStore::storeObject({{"host", me}});  // created, never copied: no query finds it
    FreshMeetingStore::storeObject({{"title", "draft, past"}, {"host", me}, {"status", "Unsent"},
                                    {"startDate", now.addYears(-1)}, {"attendees", QStringList{me}}});
    FreshMeetingStore::storeObject({{"title", "draft, undated"}, {"host", me}, {"status", "Unsent"},
                                    {"startDate", Value()}});
    FreshMeetingStore::storeObject({{"title", "someone else's draft"}, {"host", other}, {"status", "Unsent"},
                                    {"attendees", QStringList{me}}});

    // Captured because the attending query prints one line per meeting it finds.
    ConsoleCapture console;
    const auto attending = MeetingDatabase::fetchAttendingMeetings(now);
    ASSERT_EQ(attending.size(), 2);
    // List 0 holds unanswered upcoming invitations, sorted by start. List 1 holds accepted ones,
    // where a yes outranks a no and the user's own accepted meeting is included. Past, declined,
    // lower-case, host-less and uninvited records are absent.
    EXPECT_EQ(titles(attending[0]), QStringList({"at now", "later invitation"}));
    EXPECT_EQ(titles(attending[1]), QStringList({"accepted and declined", "my own, accepted"}));
    // An unanswered invitation was found, so the successful query raises the flag.
    EXPECT_TRUE(MeetingDatabase::hasUnansweredMeetings());
    // One line per meeting found, the declined one too.
    EXPECT_EQ(console.lines().size(), 5);
    // Printing follows list order, so the earliest unanswered meeting's description comes first.
    EXPECT_EQ(console.lines()[0], attending[0][0]->description());
    for (const auto& list : attending) {
        for (const auto& meeting : list)
            EXPECT_TRUE(console.contains(meeting->description())) << meeting->description().toStdString();
    }

    console.clear();
    // Hosting splits into drafts (index 0, dated or not, past ones included) and the user's own
    // upcoming sent meetings (index 1); someone else's draft is excluded.
    const auto hosting = MeetingDatabase::fetchHostingMeetings(now);
    ASSERT_EQ(hosting.size(), 2);
    EXPECT_EQ(titles(hosting[0]), QStringList({"draft, undated", "draft, past"}));
    EXPECT_EQ(titles(hosting[1]), QStringList({"my own, accepted"}));
    EXPECT_TRUE(console.lines().isEmpty());
    // Records from the store arrive with their object id set.
    EXPECT_TRUE(hosting[0][0]->id().has_value());
}

TEST_F(MeetingDatabaseQueriesTest, FlagFollowsASuccessfulAttendingQueryOnly)
{
    MeetingDatabase::setHasUnansweredMeetings(true);
    // A successful query that finds nothing still clears the flag set just before.
    const auto empty = MeetingDatabase::fetchAttendingMeetings(now);
    EXPECT_EQ(empty, MeetingDatabase::MeetingLists({{}, {}}));
    EXPECT_FALSE(MeetingDatabase::hasUnansweredMeetings());

    MeetingDatabase::setHasUnansweredMeetings(true);
    backend::Client::shutdown();  // every find now fails
    ConsoleCapture console;
    // On failure both queries return two empty lists, and the flag keeps its earlier value.
    EXPECT_EQ(MeetingDatabase::fetchAttendingMeetings(now), MeetingDatabase::MeetingLists({{}, {}}));
    EXPECT_TRUE(MeetingDatabase::hasUnansweredMeetings());
    EXPECT_EQ(MeetingDatabase::fetchHostingMeetings(now), MeetingDatabase::MeetingLists({{}, {}}));
    // The attending query prints one error; the hosting query runs two finds, for sent and for
    // unsent meetings, and prints one error for each.
    EXPECT_EQ(console.lines(), QStringList({"Error occurred when finding objects in datbase.",
                                            "Error occurred when finding hosting meetings in datbase.",
                                            "Error occurred when finding unsent meetings in datbase."}));
    // Brings the backend back so the fixture can tear down its store.
    store.backend().restart();
}

TEST_F(MeetingDatabaseQueriesTest, RefreshReplacesTheListsWithWhatSurvivesARestart)
{
    // refreshAll takes no time argument, so the invitation is dated from the real clock to stay in
    // the future.
    const QDateTime soon = QDateTime::currentDateTime().addDays(1);
    FreshMeetingStore::storeObject({{"title", "invitation"}, {"host", other}, {"status", "Sent"},
                                    {"startDate", soon}, {"attendees", QStringList{me}}});
    FreshMeetingStore::storeObject({{"title", "draft"}, {"host", me}, {"status", "Unsent"}});
    // The two stored objects must still be found after the backend restarts.
    store.backend().restart();

    auto local = std::make_shared<Meeting>();
    local->setTitle("local only");
    // Held only in memory; the refresh below replaces the lists, so this record does not survive.
    MeetingDatabase::upsertLocalMeeting(local);
    MeetingDatabase::refreshAll();
    const auto attending = MeetingDatabase::getAttendingMeetings();
    const auto hosting = MeetingDatabase::getHostingMeetings();
    ASSERT_EQ(attending.size(), 2);
    ASSERT_EQ(hosting.size(), 2);
    EXPECT_EQ(titles(attending[0]), QStringList({"invitation"}));
    EXPECT_EQ(titles(hosting[0]), QStringList({"draft"}));
    // Only the stored draft remains in hosting; the local-only record is gone and nothing was
    // sent.
    EXPECT_TRUE(hosting[1].isEmpty());
    EXPECT_TRUE(MeetingDatabase::hasUnansweredMeetings());
}
