/*
 * Tests that MeetingWrite keeps both sides when someone else writes the meeting between a writer's
 * read and its write. The fixture stores one invitation through InterleavingEngine, whose one-shot
 * meanwhile hook rewrites the stored object just before a save that names a revision. That save is
 * refused with a revision conflict, so MeetingWrite has to read the meeting again, merge, and
 * retry. Each test reads the stored meeting back and checks its yes and no answers and the ticks
 * on its talking points. A last test lets twenty invitees answer at once on separate threads
 * against a remote server, and is skipped when no server is set.
 */
#include "Database/Account.h"
#include "Database/MeetingDatabase.h"
#include "Database/MeetingWrite.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/EmbeddedEngine.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/RemoteEngine.h"
#include "Support/TemporaryBackend.h"

#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using backend::Error;
using backend::StoredObject;
using backend::Value;

namespace {

// Set as the current user in SetUp. It is the first attendee and the only yes answer of every
// invitation.
const QString host = "5550001";

// The embedded store, where somebody else writes the object once between a writer's read and its write, as a
// second window or another invitee would; the write that named the revision it read is then refused.
class InterleavingEngine : public backend::EmbeddedEngine {
public:
    // Runs at most once per arming, on the first save that carries a nonzero revision. A hook may
    // set a new one from inside itself, and that new one then meets the next such save.
    std::function<void(StoredObject&)> meanwhile;
    // Counts every save this engine refused with RevisionConflict, retries included; a bool adds 0
    // or 1.
    int conflicts = 0;

    std::optional<Error> saveObject(StoredObject& object) override
    {
        // Only saves that name a revision can conflict. A save with revision 0 passes straight
        // through.
        if (meanwhile && object.revision > 0) {
            // The hook is moved into a local and the member is cleared before the call. A hook
            // that re-arms meanwhile, as the giving-up test does, is therefore not wiped out
            // afterwards.
            const auto once = std::move(meanwhile);
            meanwhile = nullptr;
            std::optional<Error> error;
            // Reads the stored copy so the hook edits what is current, not what the writer holds.
            // The fetch error is not checked.
            auto other = fetchObject(object.className, object.objectId, error);
            once(*other);
            // The interleaved write names no revision, so it is stored without a check and the
            // stored revision moves past the one object still carries.
            other->revision = 0;
            EmbeddedEngine::saveObject(*other);
        }
        const auto error = EmbeddedEngine::saveObject(object);
        conflicts += error && error->code() == Error::Code::RevisionConflict;
        return error;
    }
};

class MeetingWriteTest : public ::testing::Test {
protected:
    // Creates the meeting with an empty objectId, so the engine assigns the id that every test
    // then writes to.
    void SetUp() override
    {
        CurrentUser::setUsername(host);
        StoredObject object{"Meeting", QString(), MeetingDatabase::storedValues(*invitation())};
        ASSERT_FALSE(engine.saveObject(object).has_value());
        id = object.objectId;
        // A store that leaves the revision at 0 after a save can never refuse a write, so none of
        // these tests could show a conflict.
        if (object.revision == 0)
            GTEST_SKIP() << "the embedded store keeps no revisions yet";
    }

    // Status Sent, three attendees, a yes only from host, and two talking points, A and B, with no
    // ticks.
    static std::shared_ptr<Meeting> invitation()
    {
        auto meeting = std::make_shared<Meeting>();
        meeting->setStatus(Meeting::Status::Sent);
        meeting->setTitle("Plan");
        meeting->setAttendees({host, "5550002", "5550003"});
        meeting->setRespondedYes({host});
        meeting->talkingPoints() = {std::make_shared<TalkingPoint>("A"), std::make_shared<TalkingPoint>("B")};
        return meeting;
    }

    // Returns nullptr when the fetch finds no object, so callers assert on it before use.
    std::shared_ptr<Meeting> storedMeeting()
    {
        std::optional<Error> error;
        const auto object = engine.fetchObject("Meeting", id, error);
        return object ? MeetingDatabase::meetingFromObject(backend::Object::fromStored(*object)) : nullptr;
    }

    // Another answer written between the writer's read and its write.
    static std::function<void(StoredObject&)> answerMeanwhile(const QString& user, const QList<qsizetype>& ticks,
                                                              bool accepted = true)
    {
        // Captures by value, so the hook can run after the caller's arguments are gone. Writing
        // the merged values back into other is what the engine then saves.
        return [=](StoredObject& other) {
            auto meeting = MeetingDatabase::meetingFromObject(backend::Object::fromStored(other));
            (accepted ? meeting->respondedYes() : meeting->respondedNo()).append(user);
            for (const qsizetype point : ticks)
                meeting->talkingPoints()[point]->relevantUsers().append(user);
            other.values = MeetingDatabase::storedValues(*meeting);
        };
    }

    // Built from a fresh invitation, as a writer's window would hold it, so it lacks any answer
    // written meanwhile.
    static std::shared_ptr<Meeting> answeredBy(const QString& user, const QList<qsizetype>& ticks)
    {
        auto meeting = invitation();
        meeting->respondedYes().append(user);
        for (const qsizetype point : ticks)
            meeting->talkingPoints()[point]->relevantUsers().append(user);
        return meeting;
    }

    TemporaryBackend backend;
    InterleavingEngine engine;
    QString id;
};

}  // namespace

// 5550003 says yes and ticks point 0 meanwhile, while 5550002 ticks point 1. One conflict, one
// retry, and both answers survive. The writer's answer comes after the one already stored.
TEST_F(MeetingWriteTest, AnAnswerThatCrossesAnotherWrittenMeanwhileIsMergedAgainAndBothCount)
{
    engine.meanwhile = answerMeanwhile("5550003", {0});
    const auto outcome = MeetingWrite::answer(id, *answeredBy("5550002", {1}), "5550002").execute(engine);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(engine.conflicts, 1);
    const auto meeting = storedMeeting();
    ASSERT_TRUE(meeting);
    EXPECT_EQ(meeting->respondedYes(), QStringList({host, "5550003", "5550002"}));
    EXPECT_EQ(meeting->talkingPoints()[0]->relevantUsers(), QStringList{"5550003"});
    EXPECT_EQ(meeting->talkingPoints()[1]->relevantUsers(), QStringList{"5550002"});
}

// The same person answers from two windows. The later write wins whole: 5550002 appears once in
// the yes list and loses the tick on point 0.
TEST_F(MeetingWriteTest, TheSecondWindowOfOnePersonReplacesTheAnswerOfTheFirstWithItsOwn)
{
    engine.meanwhile = answerMeanwhile("5550002", {0});
    const auto outcome = MeetingWrite::answer(id, *answeredBy("5550002", {1}), "5550002").execute(engine);
    EXPECT_FALSE(outcome.error.has_value());
    const auto meeting = storedMeeting();
    EXPECT_EQ(meeting->respondedYes(), QStringList({host, "5550002"}));
    EXPECT_EQ(meeting->talkingPoints()[0]->relevantUsers(), QStringList());
    EXPECT_EQ(meeting->talkingPoints()[1]->relevantUsers(), QStringList{"5550002"});
}

// A host's full save, not an answer, still keeps the decline that 5550003 wrote meanwhile, along
// with the new title.
TEST_F(MeetingWriteTest, AHostsEditThatCrossesAnAnswerWrittenMeanwhileKeepsIt)
{
    engine.meanwhile = answerMeanwhile("5550003", {}, false);
    auto edit = invitation();
    edit->setTitle("Plan, edited");
    const auto outcome = MeetingWrite::save(id, *edit).execute(engine);
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(engine.conflicts, 1);
    const auto meeting = storedMeeting();
    EXPECT_EQ(meeting->title(), "Plan, edited");
    EXPECT_EQ(meeting->respondedNo(), QStringList{"5550003"});
}

TEST_F(MeetingWriteTest, AWriteThatKeepsMeetingNewerOnesGivesUpAfterSomeRoundsAndSaysSo)
{
    // Each run edits the stored object and re-arms meanwhile, so every retry meets a fresh write.
    // The inner lambda refers to again by reference, which stays valid for the whole test body.
    const std::function<void(StoredObject&)> again = [this, &again](StoredObject& other) {
        other.values.insert("location", "Elsewhere");
        engine.meanwhile = [&again](StoredObject& next) { again(next); };
    };
    engine.meanwhile = again;
    const auto outcome = MeetingWrite::answer(id, *answeredBy("5550002", {}), "5550002").execute(engine);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->code(), Error::Code::RevisionConflict);
    EXPECT_GT(engine.conflicts, 1);
    // After giving up, 5550002's yes was never stored; only the host's remains.
    EXPECT_EQ(storedMeeting()->respondedYes(), QStringList{host});
}

TEST(MeetingWriteOnTheServerTest, TwentyInviteesAnsweringAtOnceAreAllStoredWithEveryTick)
{
    const QUrl server = TemporaryBackend::testServer();
    if (server.isEmpty())
        GTEST_SKIP() << "needs the test server (TOVRA_TEST_BACKEND_URL), which scripts/test starts";
    TemporaryBackend backend(server);
    constexpr int invitees = 20;
    // A random six-digit prefix keeps these usernames apart from those of earlier runs on the same
    // server.
    const QString prefix = QString::number(QRandomGenerator::global()->bounded(100000, 999999));
    // When signUp returns something that converts to true, the helper logs in with the same
    // password and expects that to succeed.
    const auto engineFor = [&server](const QString& username) {
        auto engine = std::make_unique<backend::RemoteEngine>(server, TOVRA_APPLICATION_ID, TOVRA_CLIENT_KEY);
        if (engine->signUp(username, Account::accountPassword())) {
            EXPECT_FALSE(engine->logIn(username, Account::accountPassword()).has_value());
        }
        return engine;
    };
    const QString hostName = prefix + "00";
    CurrentUser::setUsername(hostName);
    auto meeting = std::make_shared<Meeting>();
    meeting->setStatus(Meeting::Status::Sent);
    meeting->setTitle("All hands");
    meeting->setStartDate(QDateTime::currentDateTime().addDays(1));
    QStringList names;
    for (int i = 1; i <= invitees; ++i) {
        // Two-digit suffixes: with prefix 123456, invitee 7 is 12345607 and the host is 12345600.
        names.append(prefix + QString::number(i).rightJustified(2, '0'));
        meeting->talkingPoints().append(std::make_shared<TalkingPoint>("Point " + QString::number(i)));
    }
    meeting->setAttendees(QStringList{hostName} + names);
    meeting->setRespondedYes({hostName});
    const auto hostEngine = engineFor(hostName);
    StoredObject object{"Meeting", QString(), MeetingDatabase::storedValues(*meeting)};
    ASSERT_FALSE(hostEngine->saveObject(object).has_value());
    // Saving a copy a second time shows whether the server hands back a revision, without touching
    // object's own fields.
    StoredObject probe = object;
    ASSERT_FALSE(hostEngine->saveObject(probe).has_value());
    if (probe.revision == 0)
        GTEST_SKIP() << "the server answers a PUT without \"revision\": it keeps no revisions yet";

    std::vector<std::unique_ptr<backend::RemoteEngine>> engines;
    std::vector<MeetingWrite> answers;
    for (int i = 0; i < invitees; ++i) {
        engines.push_back(engineFor(names[i]));
        auto answered = meeting->copy();
        // Each answer carries twenty fresh points with no ticks. Invitee i ticks only point i, so
        // every point should end with exactly one name.
        answered->talkingPoints() = {};
        for (int point = 0; point < invitees; ++point)
            answered->talkingPoints().append(std::make_shared<TalkingPoint>("Point"));
        answered->respondedYes().append(names[i]);
        answered->talkingPoints()[i]->relevantUsers().append(names[i]);
        answers.push_back(MeetingWrite::answer(object.objectId, *answered, names[i]));
    }
    // Each on a thread of its own, let go at the same moment.
    QSemaphore ready, go;
    // One slot per thread, so no two threads write the same element.
    std::vector<std::optional<Error>> errors(invitees);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < invitees; ++i) {
        threads.emplace_back(QThread::create([&, i] {
            ready.release();
            go.acquire();
            errors[i] = answers[i].execute(*engines[i]).error;
        }));
        threads.back()->start();
    }
    // Waits until all twenty threads are parked on go, then releases them together so their reads
    // and writes overlap.
    ready.acquire(invitees);
    go.release(invitees);
    for (auto& thread : threads)
        ASSERT_TRUE(thread->wait(60000));
    for (int i = 0; i < invitees; ++i)
        EXPECT_FALSE(errors[i].has_value()) << names[i].toStdString() << ": " << errors[i]->debugText().toStdString();

    std::optional<Error> error;
    const auto stored = hostEngine->fetchObject("Meeting", object.objectId, error);
    ASSERT_TRUE(stored);
    const auto result = MeetingDatabase::meetingFromObject(backend::Object::fromStored(*stored));
    // Twenty invitees plus the host.
    EXPECT_EQ(result->respondedYes().size(), invitees + 1);
    for (int i = 0; i < invitees; ++i) {
        EXPECT_TRUE(result->respondedYes().contains(names[i])) << names[i].toStdString();
        EXPECT_EQ(result->talkingPoints()[i]->relevantUsers(), QStringList{names[i]}) << "point " << i;
    }
}
