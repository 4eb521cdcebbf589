/*
 * Tests the Meeting model with no backend: construction from the current user, status texts, the
 * blank and valid checks, copying, equality, ordering and sort, and the description text. The
 * fixture signs in me before each test and clears the user afterwards. A new Meeting takes its
 * host and first attendee from the current user, so dated(), undated() and complete() build
 * meetings hosted by me. complete() fills each field isValid needs, and the validity cases change
 * one thing on it.
 */
#include "Model/CurrentUser.h"
#include "Model/Meeting.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <random>

namespace {

const QString me = "5550001";
// A fixed UTC instant, so descriptions and comparisons do not depend on the machine's time zone.
const QDateTime march3 = QDateTime(QDate(2027, 3, 3), QTime(9, 5), Qt::UTC);

class MeetingTest : public ::testing::Test {
protected:
    void SetUp() override { CurrentUser::setUsername(me); }
    void TearDown() override { CurrentUser::setUsername(""); }

    // The default title gives an untitled meeting.
    static std::shared_ptr<Meeting> dated(const QDateTime& start, const std::optional<QString>& title = {})
    {
        auto meeting = std::make_shared<Meeting>();
        meeting->setStartDate(start);
        meeting->setTitle(title);
        return meeting;
    }

    static std::shared_ptr<Meeting> undated(const std::optional<QString>& title)
    {
        auto meeting = std::make_shared<Meeting>();
        meeting->setTitle(title);
        return meeting;
    }

    // Everything isValid asks for.
    static std::shared_ptr<Meeting> complete()
    {
        auto meeting = std::make_shared<Meeting>();
        meeting->setTitle("planning");
        // Validity does not require a start in the future, as a case below shows.
        meeting->setStartDate(march3);
        meeting->setDuration(30);
        meeting->setLocation("room 4");
        meeting->talkingPoints().append(std::make_shared<TalkingPoint>("budget"));
        return meeting;
    }
};

TEST_F(MeetingTest, NewRecordTakesTheCurrentUserAtConstruction)
{
    // With no user signed in, the record still gets one attendee: the empty username.
    CurrentUser::setUsername("");
    const Meeting beforeSignIn;
    EXPECT_EQ(beforeSignIn.host(), "");
    EXPECT_EQ(beforeSignIn.attendees(), QStringList{""});

    CurrentUser::setUsername(me);
    const Meeting afterSignIn;
    EXPECT_EQ(afterSignIn.host(), me);
    EXPECT_EQ(afterSignIn.attendees(), QStringList{me});
    EXPECT_EQ(afterSignIn.status(), Meeting::Status::Unsent);
    EXPECT_FALSE(afterSignIn.id() || afterSignIn.title() || afterSignIn.startDate() || afterSignIn.duration()
                 || afterSignIn.location());
    EXPECT_TRUE(afterSignIn.respondedYes().isEmpty() && afterSignIn.respondedNo().isEmpty()
                && afterSignIn.talkingPoints().isEmpty());

    CurrentUser::setUsername("5550002");
    // The host is copied when the record is built; signing in someone else later leaves it as it
    // was.
    EXPECT_EQ(afterSignIn.host(), me) << "the host is taken once, not followed";
}

TEST_F(MeetingTest, StatusReadsOnlyItsExactRawTexts)
{
    // Matching is exact: a different case, surrounding spaces or other words are all rejected.
    const std::vector<std::pair<QString, std::optional<Meeting::Status>>> cases = {
        {"Unsent", Meeting::Status::Unsent}, {"Sent", Meeting::Status::Sent}, {"sent", std::nullopt},
        {"SENT", std::nullopt},          {" Sent", std::nullopt},         {"Sent ", std::nullopt},
        {"", std::nullopt},              {"Draft", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Meeting::statusFromRawValue(text), expected) << text.toStdString();
    EXPECT_EQ(Meeting::rawValue(Meeting::Status::Unsent), "Unsent");
    EXPECT_EQ(Meeting::rawValue(Meeting::Status::Sent), "Sent");
}

TEST_F(MeetingTest, IsBlankOnlyWithDefaults)
{
    // Blank means no content. Id, host, status and answers are ignored, and attendees may be empty
    // or just the current user. Any field that is set makes the record non-blank, even to an empty
    // title or a duration of 0.
    const std::vector<std::tuple<const char*, std::function<void(Meeting&)>, bool>> cases = {
        {"new record", [](Meeting&) {}, true},
        {"no attendees", [](Meeting& m) { m.attendees().clear(); }, true},
        {"answers and another host", [](Meeting& m) {
             m.respondedYes() = {"5550002"};
             m.respondedNo() = {me};
             m.setHost("5550002");
             m.setId("abc");
             m.setStatus(Meeting::Status::Sent);
         }, true},
        {"another attendee too", [](Meeting& m) { m.attendees().append("5550002"); }, false},
        {"another sole attendee", [](Meeting& m) { m.attendees() = {"5550002"}; }, false},
        {"empty title", [](Meeting& m) { m.setTitle(""); }, false},
        {"start date", [](Meeting& m) { m.setStartDate(march3); }, false},
        {"duration 0", [](Meeting& m) { m.setDuration(0); }, false},
        {"empty location", [](Meeting& m) { m.setLocation(""); }, false},
        {"talking point", [](Meeting& m) { m.talkingPoints().append(std::make_shared<TalkingPoint>("")); }, false},
    };
    for (const auto& [name, change, blank] : cases) {
        Meeting meeting;
        change(meeting);
        EXPECT_EQ(meeting.isBlank(), blank) << name;
    }
}

TEST_F(MeetingTest, IsValidChecksEveryRequirement)
{
    // A duration of 0 and a past start are accepted, but negative or missing fields are not. The
    // host must be the current user without needing to be an attendee, yet at least one attendee
    // and one talking point are required.
    const std::vector<std::tuple<const char*, std::function<void(Meeting&)>, bool>> cases = {
        {"complete", [](Meeting&) {}, true},
        {"duration 0", [](Meeting& m) { m.setDuration(0); }, true},
        {"start in the past", [](Meeting& m) { m.setStartDate(QDateTime::fromSecsSinceEpoch(0)); }, true},
        {"host not among attendees", [](Meeting& m) { m.attendees() = {"5550002"}; }, true},
        {"duration -1", [](Meeting& m) { m.setDuration(-1); }, false},
        {"no duration", [](Meeting& m) { m.setDuration(std::nullopt); }, false},
        {"empty title", [](Meeting& m) { m.setTitle(""); }, false},
        {"no title", [](Meeting& m) { m.setTitle(std::nullopt); }, false},
        {"no start date", [](Meeting& m) { m.setStartDate(std::nullopt); }, false},
        {"empty location", [](Meeting& m) { m.setLocation(""); }, false},
        {"no location", [](Meeting& m) { m.setLocation(std::nullopt); }, false},
        {"no attendees", [](Meeting& m) { m.attendees().clear(); }, false},
        {"no talking points", [](Meeting& m) { m.talkingPoints().clear(); }, false},
        {"another host", [](Meeting& m) { m.setHost("5550002"); }, false},
    };
    for (const auto& [name, change, valid] : cases) {
        auto meeting = complete();
        change(*meeting);
        EXPECT_EQ(meeting->isValid(), valid) << name;
    }
}

TEST_F(MeetingTest, CopyHasItsOwnListsButSharesTheTalkingPoints)
{
    auto source = complete();
    source->setId("m1");
    source->setStatus(Meeting::Status::Sent);
    source->respondedYes() = {"5550002"};
    source->respondedNo() = {"5550003"};
    // Switching user before copying shows that copy keeps the source's host and attendees instead
    // of taking the new current user.
    CurrentUser::setUsername("5550009");

    const auto copy = source->copy();
    // Compares pointers: copy returns a new object.
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->id(), std::optional<QString>("m1"));
    EXPECT_EQ(copy->status(), Meeting::Status::Sent);
    EXPECT_EQ(copy->host(), me);
    EXPECT_EQ(copy->attendees(), QStringList{me});
    EXPECT_EQ(copy->description(), source->description());
    EXPECT_EQ(copy->duration(), source->duration());
    EXPECT_EQ(copy->location(), source->location());

    // Changes to a talking point through the copy show in the source, since both lists point at
    // the same TalkingPoint objects.
    copy->talkingPoints().first()->setText("budget 2028");
    copy->talkingPoints().first()->relevantUsers().append("5550002");
    EXPECT_EQ(source->talkingPoints().first()->text(), "budget 2028");
    EXPECT_EQ(source->talkingPoints().first()->relevantUsers(), QStringList{"5550002"});

    // Appending to the copy's lists leaves the source's lists alone.
    copy->talkingPoints().append(std::make_shared<TalkingPoint>("hiring"));
    copy->attendees().append("5550004");
    EXPECT_EQ(source->talkingPoints().size(), 1);
    EXPECT_EQ(source->attendees(), QStringList{me});
}

TEST_F(MeetingTest, EqualityComparesStartInstantsOnly)
{
    const auto undatedMeeting = undated("a");
    // An undated meeting is not equal even to itself, because there is no start instant to
    // compare.
    EXPECT_FALSE(*undatedMeeting == *undatedMeeting);
    // The same instant at another offset compares equal despite different titles.
    EXPECT_TRUE(*dated(march3, "a") == *dated(march3.toOffsetFromUtc(3600), "b"));
    EXPECT_FALSE(*dated(march3) == *dated(march3.addMSecs(1)));
    EXPECT_FALSE(*dated(march3) == *undated(std::nullopt));
}

TEST_F(MeetingTest, OrderByDateThenByTitleWithUntitledLast)
{
    const auto early = dated(march3, "zz");
    const auto late = dated(march3.addSecs(60), "aa");
    const auto untitledDated = dated(march3);
    const auto alpha = undated("alpha");
    const auto beta = undated("beta");
    const auto upper = undated("Zed");
    const auto composed = undated(QString::fromUtf8("\xc3\xa9"));    // é as one code point
    const auto decomposed = undated(QString::fromUtf8("e\xcc\x81"));  // e and a combining acute
    const auto untitled = undated(std::nullopt);
    const auto otherUntitled = undated(std::nullopt);

    // Each row asks whether a comes before b. Dated meetings go by start instant, and neither of
    // two with equal starts comes first. In these rows, a dated meeting comes before an undated
    // titled one only when its title sorts first ("aa" before "alpha", not "zz"). Titles compare
    // case-sensitively, upper case first, and canonically equivalent titles are equal. For
    // untitled undated meetings, < holds both ways, even for a meeting with itself.
    const std::vector<std::tuple<const char*, std::shared_ptr<Meeting>, std::shared_ptr<Meeting>, bool>> cases = {
        {"earlier date first", early, late, true},
        {"later date not first", late, early, false},
        {"same date", early, dated(march3, "aa"), false},
        {"undated before dated", alpha, early, false},
        {"untitled dated before untitled undated", untitledDated, untitled, true},
        {"dated before titled undated by title", late, alpha, true},
        {"dated after titled undated by title", early, alpha, false},
        {"untitled dated not before titled undated", untitledDated, alpha, false},
        {"untitled undated before itself", untitled, untitled, true},
        {"untitled undated before another", untitled, otherUntitled, true},
        {"and that one before the first", otherUntitled, untitled, true},
        {"titled before untitled", alpha, untitled, true},
        {"untitled not before titled", untitled, alpha, false},
        {"titles in order", alpha, beta, true},
        {"titles out of order", beta, alpha, false},
        {"case-sensitive: upper case first", upper, alpha, true},
        {"equivalent titles are equal", composed, decomposed, false},
        {"equivalent titles are equal, reversed", decomposed, composed, false},
    };
    // The other three operators must mirror <: b > a matches a < b, and >= and <= are its
    // negation.
    for (const auto& [name, a, b, before] : cases) {
        EXPECT_EQ(*a < *b, before) << name;
        EXPECT_EQ(*b > *a, before) << name;
        EXPECT_EQ(*a >= *b, !before) << name;
        EXPECT_EQ(*b <= *a, !before) << name;
    }
}

TEST_F(MeetingTest, SortOfDatedMeetingsIsAscending)
{
    QList<std::shared_ptr<Meeting>> meetings;
    // 10 appears twice, so the check uses less-or-equal.
    for (const int minutes : {30, 10, 50, 20, 10, 40})
        meetings.append(dated(march3.addSecs(minutes * 60)));
    Meeting::sort(meetings);
    for (qsizetype i = 1; i < meetings.size(); ++i)
        EXPECT_LE(*meetings[i - 1]->startDate(), *meetings[i]->startDate());
}

TEST_F(MeetingTest, SortOfUndatedMeetingsOrdersTitlesAndPutsUntitledLast)
{
    QList<std::shared_ptr<Meeting>> meetings{undated(std::nullopt), undated("c"), undated("a"),
                                             undated(std::nullopt), undated("b")};
    Meeting::sort(meetings);
    QList<std::optional<QString>> titles;
    for (const auto& meeting : meetings)
        titles.append(meeting->title());
    EXPECT_EQ(titles, (QList<std::optional<QString>>{"a", "b", "c", std::nullopt, std::nullopt}));
}

TEST_F(MeetingTest, SortPutsDatedMeetingsFirstWhateverUndatedOnesStandBetween)
{
    const auto d0 = dated(march3, "z");
    const auto d1 = dated(march3.addSecs(60), "b");
    const auto d1Again = dated(march3.addSecs(60), "a");
    const auto d2 = dated(march3.addSecs(120));
    const auto t = undated("m");
    const auto u = undated(std::nullopt);
    struct Case {
        const char* name;
        QList<std::shared_ptr<Meeting>> given;
        QList<std::shared_ptr<Meeting>> sorted;
    };
    // Dated meetings lead in date order however the undated ones are spread. Meetings with the
    // same start keep their given order whatever their titles.
    const std::vector<Case> cases = {
        {"titled draft between dated ones", {d1, d2, t, d0}, {d0, d1, d2, t}},
        {"untitled draft first", {u, d2, t, d0}, {d0, d2, t, u}},
        {"equal start dates keep their order", {d1Again, t, d1, d0}, {d0, d1Again, d1, t}},
        {"equal start dates keep their order, reversed", {d1, d1Again}, {d1, d1Again}},
    };
    // Taken by value, since sort reorders the list in place and the table is const.
    for (Case c : cases) {
        Meeting::sort(c.given);
        EXPECT_EQ(c.given, c.sorted) << c.name;
    }
}

TEST_F(MeetingTest, SortOfHundredsOfMixedMeetingsEndsAndKeepsEveryMeeting)
{
    // The fixed seed makes the 600 meetings the same on every run. About a third are untitled, and
    // about half are dated within 10000 minutes of march3.
    std::mt19937 random(7);
    QList<std::shared_ptr<Meeting>> meetings;
    for (int i = 0; i < 600; ++i) {
        const std::optional<QString> title =
            random() % 3 == 0 ? std::nullopt : std::optional<QString>(QString::number(random() % 50));
        if (random() % 2 == 0)
            meetings.append(dated(march3.addSecs(static_cast<qint64>(random() % 10000) * 60), title));
        else
            meetings.append(undated(title));
    }
    // The object addresses before sorting, compared afterwards to show that no meeting was lost or
    // replaced. The size check catches duplicates that the set would hide.
    const QSet<Meeting*> before = [&] {
        QSet<Meeting*> set;
        for (const auto& meeting : meetings)
            set.insert(meeting.get());
        return set;
    }();

    Meeting::sort(meetings);

    ASSERT_EQ(meetings.size(), 600);
    QSet<Meeting*> after;
    for (const auto& meeting : meetings)
        after.insert(meeting.get());
    EXPECT_EQ(after, before);
    const auto untitledUndated = [](const std::shared_ptr<Meeting>& m) { return !m->startDate() && !m->title(); };
    // All untitled undated meetings must sit together at the end.
    const auto firstUntitled = std::find_if(meetings.begin(), meetings.end(), untitledUndated);
    EXPECT_TRUE(std::all_of(firstUntitled, meetings.end(), untitledUndated));
    // No meeting is after one that < puts it before, unless < also answers the reverse.
    for (qsizetype i = 0; i < meetings.size(); ++i) {
        for (qsizetype j = i + 1; j < meetings.size(); ++j) {
            // For untitled undated pairs, < holds both ways, so their order is free. Any other
            // pair whose later element is before its earlier one fails.
            if (*meetings[j] < *meetings[i])
                ASSERT_TRUE(*meetings[i] < *meetings[j]) << i << " and " << j;
        }
    }
}

TEST_F(MeetingTest, DescriptionWritesIdTitleDateAndListsInDebugForm)
{
    const Meeting blank;
    // A new meeting prints its absent id as "(nil)" and its absent title and date as nil. The host
    // is unquoted, and the attendees are quoted.
    EXPECT_EQ(blank.description(), "{(nil) title: nil; date: nil; host: 5550001; attendees: [\"5550001\"]; "
                                   "respondedYes: []; respondedNo: []; talking points: []}");

    auto full = complete();
    full->setId("x7");
    full->setTitle("say \"hi\"\\now");
    full->attendees().append("5550002");
    full->respondedYes() = {me};
    full->talkingPoints().append(std::make_shared<TalkingPoint>("hiring", QStringList{me}));
    // The title goes through DebugForm escaping and the date is shown in UTC. Talking points
    // appear unquoted, each with its relevant users as a quoted list.
    EXPECT_EQ(full->description(),
              "{(Optional(\"x7\")) title: Optional(\"say \\\"hi\\\"\\\\now\"); "
              "date: Optional(2027-03-03 09:05:00 +0000); "
              "host: 5550001; attendees: [\"5550001\", \"5550002\"]; respondedYes: [\"5550001\"]; respondedNo: []; "
              "talking points: [budget (relevant to: []), hiring (relevant to: [\"5550001\"])]}");
}

}  // namespace
