/*
 * Runs MeetingOutbox against the test server through a CannedHttpServer relay that can pass
 * requests on, refuse them, hang or give a set answer. Writes made while the relay refuses wait as
 * MeetingWrite entries of kinds such as Create, Save and Answer, kept in outbox files in the
 * application data folder. MeetingOutbox::reset makes the next read load those files again, as a
 * new start does. retryNow or MeetingDatabase::refreshAll then deliver them, and the tests read
 * the hosting and attending lists, the alerts shown and, through a second engine that bypasses the
 * relay, what the server stores.
 */
#include "Database/Account.h"
#include "Database/MeetingDatabase.h"
#include "Database/MeetingOutbox.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/RemoteEngine.h"
#include "Platform/Backend/User.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Animations.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationDelegate.h"
#include "Platform/UI/NavigationController.h"
#include "Support/ConsoleCapture.h"
#include "Support/FreshMeetingStore.h"
#include "Support/CannedHttpServer.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <iostream>
#include <string>

#include <gtest/gtest.h>

using backend::Value;

namespace {

// An application delegate with nothing overridden; SetUp installs it and TearDown detaches it
// before the fixture member is destroyed.
class Delegate : public ui::ApplicationDelegate {};

// The client on the test server through a relay that can stop and start the network, with a window whose
// alerts the test reads, and a second engine that reaches the server directly, as another person does.
class MeetingOutboxTest : public ::testing::Test {
protected:
    // Turns animations off, forgets alerts recorded by earlier tests and launches a navigation
    // stack whose top controller dismissAlert watches for presented alerts.
    void SetUp() override
    {
        // GTEST_SKIP ends SetUp here and the test body does not run.
        if (TemporaryBackend::testServer().isEmpty())
            GTEST_SKIP() << "needs the test server (TOVRA_TEST_BACKEND_URL), which scripts/test starts";
        // The relay starts by passing requests on; tests switch it to refuse and back.
        relay.passOnTo(TemporaryBackend::testServer());
        ui::Animations::setEnabled(false);
        ui::AlertController::clearShownAlerts();
        ui::Application::shared().setDelegate(&delegate);
        navigation = new ui::NavigationController(new ui::ViewController);
        ui::Application::shared().launch(navigation);
    }
    void TearDown() override
    {
        // Waits for delivery still running before detaching the delegate, and clears alerts so the
        // next test's counts start at zero.
        TemporaryBackend::waitForBackgroundWork();
        ui::Application::shared().setDelegate(nullptr);
        ui::AlertController::clearShownAlerts();
    }

    // A new account, signed in on the client, whose name is CurrentUser.
    static QString signIn(QString name = {})
    {
        // A fresh 13-digit number on each call keeps tests apart: bounded(999999999) gives 0 to
        // 999999998, so a draw of 42 yields 5550000000042.
        if (name.isEmpty())
            name = QString::number(5550000000000 + QRandomGenerator::global()->bounded(999999999));
        backend::User user;
        user.setUsername(name);
        user.setPassword(Account::accountPassword());
        std::optional<backend::Error> error;
        // Signing up fails when the name already has an account, as when a test signs its host in
        // again, so it logs in instead; CurrentUser is set either way.
        if (!user.signUp(error)) {
            EXPECT_TRUE(backend::User::logIn(name, Account::accountPassword(), error).has_value());
        }
        CurrentUser::setUsername(name);
        return name;
    }

    // The server as somebody else reaches it, signed in as the given user.
    static std::unique_ptr<backend::RemoteEngine> directly(const QString& username)
    {
        // A separate engine straight to the server, not through the relay, so it still works while
        // the relay refuses, as another person's device would.
        auto engine = std::make_unique<backend::RemoteEngine>(TemporaryBackend::testServer(), TOVRA_APPLICATION_ID,
                                                              TOVRA_CLIENT_KEY);
        // logIn returns an error only on failure, so an empty result means signed in.
        EXPECT_FALSE(engine->logIn(username, Account::accountPassword()).has_value());
        return engine;
    }

    static std::optional<backend::StoredObject> stored(backend::RemoteEngine& engine, const QString& id)
    {
        std::optional<backend::Error> error;
        // The fetch error is dropped; callers test whether an object came back.
        return engine.fetchObject("Meeting", id, error);
    }

    static QList<MeetingWrite::Kind> waitingKinds()
    {
        QList<MeetingWrite::Kind> kinds;
        // Kinds in the order the outbox holds its writes, which the tests compare with the order
        // the changes were made.
        for (const MeetingWrite& write : MeetingOutbox::waitingWrites())
            kinds.append(write.kind());
        return kinds;
    }

    static QStringList relevantUsers(const backend::StoredObject& object, qsizetype point)
    {
        const QStringList points = object.values.value("talkingPoints").toStringList().value_or(QStringList());
        // talkingPoints is stored as a list of encoded strings; an index past its end gives
        // (none), which fails the comparison instead of reading out of range.
        return point < points.size() ? TalkingPoint::decode(points[point])->relevantUsers() : QStringList{"(none)"};
    }

    // The alert on screen, once it shows: one asked for while another is still going shows after it.
    void dismissAlert()
    {
        ui::AlertController* alert = nullptr;
        // Waits up to 5000 ms, which covers an alert still queued behind another, then chooses OK
        // so the next one can show; a failed ASSERT here leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            alert = qobject_cast<ui::AlertController*>(navigation->viewControllers().last()->presentedViewController());
            return alert != nullptr;
        }, 5000));
        EXPECT_TRUE(alert->chooseAction("OK"));
    }

    // The outbox files of the data folder.
    static QStringList outboxFiles(const QString& pattern = "outbox-*.jsonl")
    {
        // The default pattern matches only the live outbox files; the damaged-file test passes
        // another pattern to count the copies set aside.
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).entryList({pattern}, QDir::Files);
    }

    static int outageAlerts()
    {
        int count = 0;
        // Each alert adds 1 when it begins with the outage text, so other alerts, such as a
        // cancelled meeting's, are not counted.
        for (const auto& alert : ui::AlertController::shownAlerts())
            count += alert.message.startsWith("The server cannot be reached.");
        return count;
    }

    Delegate delegate;
    ui::NavigationController* navigation = nullptr;
    CannedHttpServer relay;
    // Members are built in declaration order, so relay exists before the store that takes its
    // address, which sends the client through the relay.
    FreshMeetingStore store{QString(), relay.address()};
    ConsoleCapture console;
};

// A meeting with a title, a start three days from now, duration 30, a location and one talking
// point, the fields the tests send and expect back.
std::shared_ptr<Meeting> validMeeting(const QString& title)
{
    auto meeting = std::make_shared<Meeting>();
    meeting->setTitle(title);
    meeting->setStartDate(QDateTime::currentDateTime().addDays(3));
    meeting->setDuration(30);
    meeting->setLocation("Room");
    meeting->talkingPoints() = {std::make_shared<TalkingPoint>("A")};
    return meeting;
}

}  // namespace

TEST_F(MeetingOutboxTest, WritesMadeInAnOutageWaitOnDiskAcrossARestartAndReachTheServerInTheirOrder)
{
    const QString host = signIn();
    // From here every request fails, so all three writes wait.
    relay.refuse();
    auto meeting = validMeeting("First");
    MeetingDatabase::createMeeting(meeting);
    MeetingDatabase::updateMeeting(meeting);
    meeting->setTitle("Second");
    MeetingDatabase::updateMeeting(meeting);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // No identifier: the creation never reached the server.
    EXPECT_FALSE(meeting->id());
    EXPECT_EQ(waitingKinds(), QList({MeetingWrite::Kind::Create, MeetingWrite::Kind::Save, MeetingWrite::Kind::Save}));
    // The hosting list already shows the meeting although the server has not got it.
    EXPECT_EQ(MeetingDatabase::getHostingMeetings()[0], MeetingDatabase::MeetingList({meeting}));

    // A new start of the application, signed out, with the network back.
    MeetingOutbox::reset();
    // Reset, a backend restart and emptied lists stand for a new start of the application; the
    // count below shows the three writes read back from disk.
    store.backend().restart();
    MeetingDatabase::attendingMeetings() = {};
    MeetingDatabase::hostingMeetings() = {};
    relay.passOnTo(TemporaryBackend::testServer());
    EXPECT_EQ(waitingKinds().size(), 3);
    // Signing in as the host and refreshing delivers the waiting writes, and the one reloaded
    // draft carries the last title, so the two saves were applied in order.
    signIn(host);
    MeetingDatabase::refreshAll();
    EXPECT_TRUE(MeetingOutbox::waitingWrites().isEmpty());
    const auto drafts = MeetingDatabase::getHostingMeetings()[0];
    ASSERT_EQ(drafts.size(), 1);
    ASSERT_TRUE(drafts[0]->id());
    EXPECT_EQ(drafts[0]->title(), "Second");
    const auto object = stored(*directly(host), *drafts[0]->id());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->values.value("title"), Value("Second"));
    EXPECT_EQ(object->values.size(), 10);
}

TEST_F(MeetingOutboxTest, ACreationDeliveredLaterGivesTheRecordItsIdAndTheListsReloadByThemselves)
{
    const QString host = signIn();
    relay.refuse();
    auto meeting = validMeeting("Later");
    MeetingDatabase::createMeeting(meeting);
    // The send and the edit of a copy each wait as a Save behind the Create, as the kinds below
    // show, with one outage alert for all of them.
    ASSERT_TRUE(meeting->send());
    auto edit = meeting->copy();  // as the summary's edit starts from a copy
    edit->setLocation("Hall");
    MeetingDatabase::updateMeeting(edit);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_EQ(outageAlerts(), 1);
    dismissAlert();
    EXPECT_EQ(waitingKinds(), QList({MeetingWrite::Kind::Create, MeetingWrite::Kind::Save, MeetingWrite::Kind::Save}));

    relay.passOnTo(TemporaryBackend::testServer());
    MeetingOutbox::retryNow();
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_TRUE(MeetingOutbox::waitingWrites().isEmpty());
    // Delivering the Create gives the original record its identifier, and the later Saves land on
    // that same object, so the sent status and the edit's location are both stored.
    ASSERT_TRUE(meeting->id());
    const auto object = stored(*directly(host), *meeting->id());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->values.value("status"), Value("Sent"));
    EXPECT_EQ(object->values.value("location"), Value("Hall"));
    // The reload once the server answered: new records, of what the server holds.
    const auto sent = MeetingDatabase::getHostingMeetings()[1];
    ASSERT_EQ(sent.size(), 1);
    EXPECT_NE(sent[0], edit);
    EXPECT_EQ(sent[0]->id(), meeting->id());
    // Delivery adds no alert; the count is still the one from the outage.
    EXPECT_EQ(outageAlerts(), 1);
}

TEST_F(MeetingOutboxTest, AnAnswerThatWaitedIsMergedIntoTheCopyTheServerHoldsWhenItArrives)
{
    const QString host = signIn();
    const QString invitee = signIn();
    const auto hostEngine = directly(host);
    // The host's engine stores a sent invitation with points A and B directly, so the invitee's
    // client first sees it at refreshAll.
    backend::StoredObject invitation{
        "Meeting", QString(),
        MeetingDatabase::storedValues(*[&] {
            auto meeting = validMeeting("Plan");
            meeting->setStatus(Meeting::Status::Sent);
            meeting->setHost(host);
            meeting->setAttendees({host, invitee});
            meeting->setRespondedYes({host});
            meeting->talkingPoints().append(std::make_shared<TalkingPoint>("B"));
            return meeting;
        }())};
    ASSERT_FALSE(hostEngine->saveObject(invitation).has_value());

    MeetingDatabase::refreshAll();
    ASSERT_EQ(MeetingDatabase::getAttendingMeetings()[0].size(), 1);
    const auto meeting = MeetingDatabase::getAttendingMeetings()[0][0];
    // With the relay refusing, the invitee says yes and ticks point B at index 1; the answer
    // waits, and the meeting moves to attending list 1 at once.
    relay.refuse();
    meeting->respondedYes().append(invitee);
    meeting->talkingPoints()[1]->relevantUsers().append(invitee);
    MeetingDatabase::respondToMeeting(meeting);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_EQ(waitingKinds(), QList({MeetingWrite::Kind::Answer}));
    EXPECT_EQ(MeetingDatabase::getAttendingMeetings()[1], MeetingDatabase::MeetingList({meeting}));

    // Meanwhile the host moves the meeting and puts a point first.
    auto edited = stored(*hostEngine, invitation.objectId);
    ASSERT_TRUE(edited);
    // Stored through the host's direct engine while the invitee's answer still waits, so the
    // answer has to merge with this newer copy.
    edited->values.insert("title", "Plan, moved");
    edited->values.insert("talkingPoints", QStringList{TalkingPoint("New").encode(), TalkingPoint("A").encode(),
                                                       TalkingPoint("B").encode()});
    ASSERT_FALSE(hostEngine->saveObject(*edited).has_value());

    relay.passOnTo(TemporaryBackend::testServer());
    MeetingOutbox::retryNow();
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_TRUE(MeetingOutbox::waitingWrites().isEmpty());
    const auto object = stored(*hostEngine, invitation.objectId);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->values.value("title"), Value("Plan, moved"));
    EXPECT_EQ(object->values.value("respondedYes"), Value(QStringList{host, invitee}));
    // Paired by position, as at once: the tick of the second point lands on the second point held now.
    EXPECT_EQ(relevantUsers(*object, 0), QStringList());
    // Worked through: point 1 was B, the host's edit makes the points New, A, B, so index 1 is now
    // A and gets the invitee, while New and B have no one.
    EXPECT_EQ(relevantUsers(*object, 1), QStringList{invitee});
    EXPECT_EQ(relevantUsers(*object, 2), QStringList());
}

TEST_F(MeetingOutboxTest, AFailedFindKeepsTheListsAndTheOutageIsToldOnce)
{
    signIn();
    auto meeting = validMeeting("Kept");
    MeetingDatabase::createMeeting(meeting);
    MeetingDatabase::updateMeeting(meeting);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // The first refresh loads the delivered meeting, so the lists hold something to keep when the
    // next finds fail.
    MeetingDatabase::refreshAll();
    ASSERT_EQ(MeetingDatabase::getHostingMeetings()[0].size(), 1);

    relay.refuse();
    // Cleared so the count below covers only the two failing refreshes.
    console.clear();
    MeetingDatabase::refreshAll();
    MeetingDatabase::refreshAll();  // a second return to the foreground in the same outage
    // Each failed find logs once, two lines in all, yet the lists stay as they were and only one
    // outage alert shows.
    EXPECT_EQ(console.lines().count("Error occurred when finding unsent meetings in datbase."), 2);
    ASSERT_EQ(MeetingDatabase::getHostingMeetings().size(), 2);
    ASSERT_EQ(MeetingDatabase::getHostingMeetings()[0].size(), 1);
    EXPECT_EQ(MeetingDatabase::getHostingMeetings()[0][0]->title(), "Kept");
    EXPECT_EQ(outageAlerts(), 1);
    dismissAlert();

    relay.passOnTo(TemporaryBackend::testServer());
    MeetingOutbox::retryNow();
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    ASSERT_EQ(MeetingDatabase::getHostingMeetings()[0].size(), 1);
    // Once the server is back, retryNow reloads the lists, so the single draft is a new record of
    // the same meeting.
    EXPECT_NE(MeetingDatabase::getHostingMeetings()[0][0], meeting);  // loaded anew

    // A new outage is told again.
    relay.refuse();
    // A new outage after the network came back raises the alert count from 1 to 2.
    MeetingDatabase::refreshAll();
    EXPECT_EQ(outageAlerts(), 2);
}

TEST_F(MeetingOutboxTest, AnAnswerToAMeetingItsHostCancelledSaysSoOnceAndLeavesTheLists)
{
    const QString host = signIn();
    const QString invitee = signIn();
    const auto hostEngine = directly(host);
    auto invitation = validMeeting("Cancelled");
    invitation->setStatus(Meeting::Status::Sent);
    invitation->setHost(host);
    invitation->setAttendees({host, invitee});
    backend::StoredObject object{"Meeting", QString(), MeetingDatabase::storedValues(*invitation)};
    ASSERT_FALSE(hostEngine->saveObject(object).has_value());
    MeetingDatabase::refreshAll();
    ASSERT_EQ(MeetingDatabase::getAttendingMeetings()[0].size(), 1);
    const auto meeting = MeetingDatabase::getAttendingMeetings()[0][0];
    // Deleted by the host after the invitee loaded it, so the invitee's answer targets a meeting
    // that no longer exists.
    ASSERT_FALSE(hostEngine->deleteObject("Meeting", object.objectId).has_value());

    meeting->respondedYes().append(invitee);
    MeetingDatabase::respondToMeeting(meeting);
    // The answered meeting moves to attending list 1 at once, before the server replies.
    EXPECT_EQ(MeetingDatabase::getAttendingMeetings()[1].size(), 1);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // The refusal removes the meeting from both attending lists and shows a single alert with the
    // title in curly quotes.
    EXPECT_TRUE(MeetingDatabase::getAttendingMeetings()[0].isEmpty());
    EXPECT_TRUE(MeetingDatabase::getAttendingMeetings()[1].isEmpty());
    ASSERT_EQ(ui::AlertController::shownAlerts().size(), 1);
    EXPECT_EQ(ui::AlertController::shownAlerts()[0].message,
              "\u201cCancelled\u201d was cancelled or removed; your change could not be sent.");
    dismissAlert();

    // A second answer to the same gone meeting adds no alert; the count stays 1.
    MeetingDatabase::respondToMeeting(meeting);  // answered again from the record still on screen
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_EQ(ui::AlertController::shownAlerts().size(), 1);
}

// The application as another process, killed while the relay holds its write: it signs in as the user the test
// names, says so, waits for a line, makes a meeting and names it, says so and waits to be killed.
TEST(MeetingOutboxChild, DISABLED_MakesAMeetingAndIsKilledWhileItIsOnItsWay)
{
    // In the data folder of the test that started it.
    backend::Client::setBackendAddress(QUrl(qEnvironmentVariable("TOVRA_OUTBOX_RELAY")));
    backend::Client::enableLocalDatastore();
    backend::Client::setApplicationId(QStringLiteral(TOVRA_APPLICATION_ID), QStringLiteral(TOVRA_CLIENT_KEY));
    // The parent sets this user and the relay address; each printed line tells the parent a step
    // is done, and each read from standard input waits for the parent, the last one until the
    // kill.
    const QString host = qEnvironmentVariable("TOVRA_OUTBOX_USER");
    std::optional<backend::Error> error;
    ASSERT_TRUE(backend::User::logIn(host, Account::accountPassword(), error));
    CurrentUser::setUsername(host);
    std::cout << "child: signed in" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    auto meeting = validMeeting("Kept through a kill");
    MeetingDatabase::createMeeting(meeting);
    MeetingDatabase::updateMeeting(meeting);
    std::cout << "child: made" << std::endl;
    std::getline(std::cin, line);
}

TEST_F(MeetingOutboxTest, AWriteOnItsWayWhenTheApplicationIsKilledArrivesOnceAtItsNextStart)
{
    const QString host = signIn();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TOVRA_OUTBOX_RELAY", relay.address().toString());
    environment.insert("TOVRA_OUTBOX_USER", host);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child is this same test program, run with only the disabled child test enabled; it gets
    // the parent's environment plus the relay address and the host.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=MeetingOutboxChild.*", "--gtest_also_run_disabled_tests"});
    QByteArray said;
    const auto childSays = [&child, &said](const QByteArray& line) {
        // Output is gathered across reads into said, so a marker split over two reads is still
        // found; each wait allows 30 seconds.
        return QTest::qWaitFor([&] { return (said += child.readAllStandardOutput()).contains(line); }, 30000);
    };
    ASSERT_TRUE(childSays("child: signed in"));
    // The server hangs: what the child sends from now on is held.
    relay.refuse();
    // Refusing and staying silent makes the relay hold the child's requests without answering, so
    // the write is on its way when the child dies.
    relay.staySilent();
    child.write("\n");
    ASSERT_TRUE(childSays("child: made"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !relay.requests().isEmpty(); }, 10000));
    // The first held request is the creation's POST, which shows the write left before the kill.
    EXPECT_TRUE(relay.requests()[0].startsWith("POST /v1/classes/Meeting "));
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));

    // The parent reads the outbox the child left, where the Create and Save both still wait; after
    // delivery a single draft shows the meeting arrived once.
    MeetingOutbox::reset();
    relay.passOnTo(TemporaryBackend::testServer());
    EXPECT_EQ(waitingKinds(), QList({MeetingWrite::Kind::Create, MeetingWrite::Kind::Save}));
    MeetingDatabase::refreshAll();
    EXPECT_TRUE(MeetingOutbox::waitingWrites().isEmpty());
    const auto drafts = MeetingDatabase::getHostingMeetings()[0];
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0]->title(), "Kept through a kill");
}

TEST_F(MeetingOutboxTest, ACreateSentAgainAfterItsAnswerWasLostMakesOneObject)
{
    const QString host = signIn();
    // One MeetingWrite run twice stands for a creation sent again after its reply was lost; the
    // second run returns the first run's identifier, so the server keeps one object.
    const auto create = MeetingWrite::create(MeetingWrite::newPlaceholder(), host);
    const auto first = create.execute(*backend::Client::engine());
    ASSERT_FALSE(first.error) << first.error->debugText().toStdString();
    const auto again = create.execute(*backend::Client::engine());
    ASSERT_FALSE(again.error) << again.error->debugText().toStdString();
    EXPECT_EQ(again.objectId, first.objectId);
    EXPECT_TRUE(stored(*directly(host), first.objectId));
}

TEST_F(MeetingOutboxTest, OneServerHasOneOutboxHoweverItsAddressIsWritten)
{
    signIn();
    relay.refuse();
    MeetingDatabase::createMeeting(validMeeting("Waiting"));
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    ASSERT_EQ(waitingKinds().size(), 1);
    const QUrl address = relay.address();
    const QString port = QString::number(address.port());
    // An uppercase scheme and extra trailing slashes name the same server as the relay address, so
    // after a reset each spelling still finds the one waiting write.
    for (const QString& spelling : {"HTTP://127.0.0.1:" + port + "/", "http://127.0.0.1:" + port + "//"}) {
        SCOPED_TRACE(spelling.toStdString());
        MeetingOutbox::reset();
        ASSERT_TRUE(backend::Client::setBackendAddress(QUrl(spelling)));
        EXPECT_EQ(waitingKinds().size(), 1);
    }
    // Default ports and host case: a remove submitted under the first spelling while refused is
    // found under the second after a reset.
    for (const auto& [spelling, other] : {std::pair{"http://localhost:80/", "http://localhost"},
                                          std::pair{"https://Example.org:443", "https://example.org/"}}) {
        MeetingOutbox::reset();
        ASSERT_TRUE(backend::Client::setBackendAddress(QUrl(spelling)));
        relay.refuse();
        MeetingOutbox::submit(MeetingWrite::remove("AbCdEfGhIj"));
        MeetingOutbox::reset();
        ASSERT_TRUE(backend::Client::setBackendAddress(QUrl(other)));
        EXPECT_EQ(MeetingOutbox::waitingWrites().size(), 1) << spelling;
    }
    // Puts the relay address back so later tests reach the relay again.
    MeetingOutbox::reset();
    backend::Client::setBackendAddress(address);
}

TEST_F(MeetingOutboxTest, ADamagedOutboxIsSetAsideUnderANewNameEachTimeAndItsTextsComeBackAsWritten)
{
    signIn();
    relay.refuse();
    // The title begins with U+FEFF; writes read back from the file must keep it exactly.
    auto meeting = validMeeting(QString(QChar(0xFEFF)) + "Plan");
    MeetingDatabase::createMeeting(meeting);
    MeetingDatabase::updateMeeting(meeting);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    ASSERT_EQ(outboxFiles().size(), 1);
    const QString file = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/" + outboxFiles()[0];
    dismissAlert();

    // Each round appends a cut-off JSON line; reading keeps the good writes and sets the file
    // aside. Round 1 finds the Create and Save, 2 writes; the update at the round's end adds a
    // Save, so round 2 finds 3 and a second damaged copy under a new name.
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::Append));
        damaged.write("{\"kind\": \"save\", \"target\"\n");
        damaged.close();
        ui::AlertController::clearShownAlerts();
        MeetingOutbox::reset();
        const QList<MeetingWrite> writes = MeetingOutbox::waitingWrites();
        ASSERT_EQ(writes.size(), round + 1);
        EXPECT_EQ(writes.last().title(), *meeting->title());
        EXPECT_EQ(outboxFiles("outbox-*.damaged*").size(), round);
        ASSERT_EQ(ui::AlertController::shownAlerts().size(), 1);
        EXPECT_TRUE(ui::AlertController::shownAlerts()[0].message.startsWith(
            "Some changes not sent yet could not be read; they are kept in " + file + ".damaged"));
        dismissAlert();
        // The next rewrite keeps what could be read.
        MeetingDatabase::updateMeeting(meeting);
        ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
        dismissAlert();
    }
}

TEST_F(MeetingOutboxTest, AChangeToAMeetingThatIsGoneSaysSoOnceWithItsTitleAlsoAfterARestart)
{
    const QString host = signIn();
    auto meeting = validMeeting("Gone");
    MeetingDatabase::createMeeting(meeting);
    MeetingDatabase::updateMeeting(meeting);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    ASSERT_TRUE(meeting->id());
    // The meeting was delivered; with the relay refusing, the edit waits as a Save and its outage
    // alert is dismissed.
    relay.refuse();
    auto edit = meeting->copy();
    edit->setLocation("Hall");
    MeetingDatabase::updateMeeting(edit);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    dismissAlert();
    // The host's direct engine deletes the meeting while the Save still waits.
    ASSERT_FALSE(directly(host)->deleteObject("Meeting", *meeting->id()).has_value());

    MeetingOutbox::reset();
    store.backend().restart();
    // The edited copy is placed in hosting list 0 by hand, so the test can see delivery take it
    // out.
    MeetingDatabase::hostingMeetings() = {{}, {}};
    MeetingDatabase::hostingMeetings()[0].append(edit);
    relay.passOnTo(TemporaryBackend::testServer());
    ui::AlertController::clearShownAlerts();
    signIn(host);
    MeetingOutbox::retryNow();
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_TRUE(MeetingOutbox::waitingWrites().isEmpty());
    // The failed Save is dropped and its meeting removed from the list, with one alert naming the
    // title even though the application restarted in between.
    EXPECT_TRUE(MeetingDatabase::hostingMeetings()[0].isEmpty());
    ASSERT_EQ(ui::AlertController::shownAlerts().size(), 1);
    EXPECT_EQ(ui::AlertController::shownAlerts()[0].message,
              "\u201cGone\u201d was cancelled or removed; your change could not be sent.");
}

TEST_F(MeetingOutboxTest, AnAnswerChangesOnlyTheAnswerOfACopyStoredByAnotherWriterAndTheNewestAnswerStands)
{
    const QString host = signIn();
    const QString invitee = signIn();
    const auto hostEngine = directly(host);
    // The host stores the invitation by hand, with points encoded as plain A and B and an agenda
    // key that the expected values below keep untouched.
    backend::StoredObject invitation{"Meeting", QString(),
                                     {{"host", host},
                                      {"status", "Sent"},
                                      {"startDate", QDateTime::currentDateTime().addDays(2)},
                                      {"duration", 30.0},
                                      {"attendees", QStringList{host, invitee}},
                                      {"respondedYes", QStringList{host}},
                                      {"talkingPoints", QStringList{"A", "B"}},
                                      {"agenda", "another writer's key"}}};
    ASSERT_FALSE(hostEngine->saveObject(invitation).has_value());
    const auto before = stored(*hostEngine, invitation.objectId);
    ASSERT_TRUE(before);
    MeetingDatabase::refreshAll();
    ASSERT_EQ(MeetingDatabase::getAttendingMeetings()[0].size(), 1);
    const auto meeting = MeetingDatabase::getAttendingMeetings()[0][0];
    meeting->respondedYes().append(invitee);
    meeting->talkingPoints()[1]->relevantUsers().append(invitee);
    MeetingDatabase::respondToMeeting(meeting);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    auto object = stored(*hostEngine, invitation.objectId);
    ASSERT_TRUE(object);
    // The answer adds the invitee to respondedYes and appends a comma and the invitee to point B's
    // text; every other stored value, the agenda key too, equals the copy read before.
    auto expected = before->values;
    expected.insert("respondedYes", QStringList{host, invitee});
    expected.insert("talkingPoints", QStringList{"A", "B," + invitee});
    EXPECT_EQ(object->values, expected);

    // The invitee's second window declines: that answer replaces the first, ticks and all.
    auto declined = meeting->copy();
    declined->respondedYes().removeAll(invitee);
    declined->respondedNo().append(invitee);
    const auto outcome = MeetingWrite::answer(invitation.objectId, *declined, invitee).execute(*directly(invitee));
    ASSERT_FALSE(outcome.error) << outcome.error->debugText().toStdString();
    object = stored(*hostEngine, invitation.objectId);
    ASSERT_TRUE(object);
    // Expected is rebuilt from before: the decline puts respondedYes back to the host alone and
    // removes the tick from B, adding only respondedNo.
    expected = before->values;
    expected.insert("respondedNo", QStringList{invitee});
    EXPECT_EQ(object->values, expected);
}

TEST_F(MeetingOutboxTest, TwoWindowsOfTheHostEachKeepTheirChangeAndTheLaterSaveWinsAField)
{
    const QString host = signIn();
    const QString invitee = signIn();
    signIn(host);
    auto meeting = validMeeting("Plan");
    meeting->setAttendees({host, invitee});
    MeetingDatabase::createMeeting(meeting);
    MeetingDatabase::updateMeeting(meeting);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    ASSERT_TRUE(meeting->id());
    const QString id = *meeting->id();

    // Both windows start from what they loaded; meanwhile the invitee answers.
    const auto first = meeting->copy();
    // Both copies are taken before the invitee answers, so neither has the invitee in
    // respondedYes.
    const auto second = meeting->copy();
    auto answered = meeting->copy();
    answered->respondedYes().append(invitee);
    ASSERT_FALSE(MeetingWrite::answer(id, *answered, invitee).execute(*directly(invitee)).error);
    first->setTitle("Plan, renamed");
    first->setDuration(45);
    second->setLocation("Hall");
    second->setDuration(60);
    // These saves run directly, not through the outbox: the first on the client engine, the second
    // on another engine signed in as the host.
    ASSERT_FALSE(MeetingWrite::save(id, *first).execute(*backend::Client::engine()).error);
    ASSERT_FALSE(MeetingWrite::save(id, *second).execute(*directly(host)).error);

    const auto object = stored(*directly(host), id);
    ASSERT_TRUE(object);
    // Each window's own field stands, duration takes 60 from the later save, and the invitee's yes
    // survives both saves made from older copies.
    EXPECT_EQ(object->values.value("title"), Value("Plan, renamed"));
    EXPECT_EQ(object->values.value("location"), Value("Hall"));
    EXPECT_EQ(object->values.value("duration"), Value(60));
    EXPECT_EQ(object->values.value("respondedYes"), Value(QStringList{invitee}));
}

TEST_F(MeetingOutboxTest, ASessionTheServerEndsKeepsTheWritesAndTakesThePersonToLogInAgain)
{
    const QString host = signIn();
    // A second screen on the stack, so the return to log in shows as the stack shrinking to 1.
    navigation->pushViewController(new ui::ViewController, false);
    relay.refuse();
    // The relay gives the server's answer for an ended session.
    relay.answer(401, R"({"error": {"code": 209, "message": "The session token is not valid."}})");
    auto meeting = validMeeting("After the end");
    MeetingDatabase::createMeeting(meeting);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // The session error signs the person out yet keeps the Create waiting.
    EXPECT_FALSE(Account::isLoggedIn());
    EXPECT_EQ(waitingKinds(), QList({MeetingWrite::Kind::Create}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return navigation->viewControllers().size() == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([] { return !ui::AlertController::shownAlerts().isEmpty(); }, 5000));
    EXPECT_EQ(ui::AlertController::shownAlerts().last().message,
              "The server signed you out. Log in again to send your changes.");
    dismissAlert();

    relay.passOnTo(TemporaryBackend::testServer());
    // Signing in again and refreshing delivers the kept Create, which gives the meeting its
    // identifier.
    signIn(host);
    MeetingDatabase::refreshAll();
    EXPECT_TRUE(MeetingOutbox::waitingWrites().isEmpty());
    EXPECT_TRUE(meeting->id());
}
