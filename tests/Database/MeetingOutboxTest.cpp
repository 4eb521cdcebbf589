#include "Database/Account.h"
#include "Database/MeetingDatabase.h"
#include "Database/MeetingOutbox.h"
#include "Model/CurrentUser.h"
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

#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

using backend::Value;

namespace {

class Delegate : public ui::ApplicationDelegate {};

// The client on the test server through a relay that can stop and start the network, with a window whose
// alerts the test reads, and a second engine that reaches the server directly, as another person does.
class MeetingOutboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (TemporaryBackend::testServer().isEmpty())
            GTEST_SKIP() << "needs the test server (TOVRA_TEST_BACKEND_URL), which scripts/test starts";
        relay.passOnTo(TemporaryBackend::testServer());
        ui::Animations::setEnabled(false);
        ui::AlertController::clearShownAlerts();
        ui::Application::shared().setDelegate(&delegate);
        navigation = new ui::NavigationController(new ui::ViewController);
        ui::Application::shared().launch(navigation);
    }
    void TearDown() override
    {
        TemporaryBackend::waitForBackgroundWork();
        ui::Application::shared().setDelegate(nullptr);
        ui::AlertController::clearShownAlerts();
    }

    // A new account, signed in on the client, whose name is CurrentUser.
    static QString signIn(QString name = {})
    {
        if (name.isEmpty())
            name = QString::number(5550000000000 + QRandomGenerator::global()->bounded(999999999));
        backend::User user;
        user.setUsername(name);
        user.setPassword(Account::accountPassword());
        std::optional<backend::Error> error;
        if (!user.signUp(error)) {
            EXPECT_TRUE(backend::User::logIn(name, Account::accountPassword(), error).has_value());
        }
        CurrentUser::setUsername(name);
        return name;
    }

    // The server as somebody else reaches it, signed in as the given user.
    static std::unique_ptr<backend::RemoteEngine> directly(const QString& username)
    {
        auto engine = std::make_unique<backend::RemoteEngine>(TemporaryBackend::testServer(), TOVRA_APPLICATION_ID,
                                                              TOVRA_CLIENT_KEY);
        EXPECT_FALSE(engine->logIn(username, Account::accountPassword()).has_value());
        return engine;
    }

    static std::optional<backend::StoredObject> stored(backend::RemoteEngine& engine, const QString& id)
    {
        std::optional<backend::Error> error;
        return engine.fetchObject("Meeting", id, error);
    }

    static QList<MeetingWrite::Kind> waitingKinds()
    {
        QList<MeetingWrite::Kind> kinds;
        for (const MeetingWrite& write : MeetingOutbox::waitingWrites())
            kinds.append(write.kind());
        return kinds;
    }

    static QStringList relevantUsers(const backend::StoredObject& object, qsizetype point)
    {
        const QStringList points = object.values.value("talkingPoints").toStringList().value_or(QStringList());
        return point < points.size() ? TalkingPoint::decode(points[point])->relevantUsers() : QStringList{"(none)"};
    }

    void dismissAlert()
    {
        auto* alert = qobject_cast<ui::AlertController*>(navigation->viewControllers().last()->presentedViewController());
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->chooseAction("OK"));
    }

    static int outageAlerts()
    {
        int count = 0;
        for (const auto& alert : ui::AlertController::shownAlerts())
            count += alert.message.startsWith("The server cannot be reached.");
        return count;
    }

    Delegate delegate;
    ui::NavigationController* navigation = nullptr;
    CannedHttpServer relay;
    FreshMeetingStore store{QString(), relay.address()};
    ConsoleCapture console;
};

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
    relay.refuse();
    auto meeting = validMeeting("First");
    MeetingDatabase::createMeeting(meeting);
    MeetingDatabase::updateMeeting(meeting);
    meeting->setTitle("Second");
    MeetingDatabase::updateMeeting(meeting);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_FALSE(meeting->id());
    EXPECT_EQ(waitingKinds(), QList({MeetingWrite::Kind::Create, MeetingWrite::Kind::Save, MeetingWrite::Kind::Save}));
    EXPECT_EQ(MeetingDatabase::getHostingMeetings()[0], MeetingDatabase::MeetingList({meeting}));

    // A new start of the application, signed out, with the network back.
    MeetingOutbox::reset();
    store.backend().restart();
    MeetingDatabase::attendingMeetings() = {};
    MeetingDatabase::hostingMeetings() = {};
    relay.passOnTo(TemporaryBackend::testServer());
    EXPECT_EQ(waitingKinds().size(), 3);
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
    EXPECT_EQ(outageAlerts(), 1);
}

TEST_F(MeetingOutboxTest, AnAnswerThatWaitedIsMergedIntoTheCopyTheServerHoldsWhenItArrives)
{
    const QString host = signIn();
    const QString invitee = signIn();
    const auto hostEngine = directly(host);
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
    MeetingDatabase::refreshAll();
    ASSERT_EQ(MeetingDatabase::getHostingMeetings()[0].size(), 1);

    relay.refuse();
    console.clear();
    MeetingDatabase::refreshAll();
    MeetingDatabase::refreshAll();  // a second return to the foreground in the same outage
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
    EXPECT_NE(MeetingDatabase::getHostingMeetings()[0][0], meeting);  // loaded anew

    // A new outage is told again.
    relay.refuse();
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
    ASSERT_FALSE(hostEngine->deleteObject("Meeting", object.objectId).has_value());

    meeting->respondedYes().append(invitee);
    MeetingDatabase::respondToMeeting(meeting);
    EXPECT_EQ(MeetingDatabase::getAttendingMeetings()[1].size(), 1);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_TRUE(MeetingDatabase::getAttendingMeetings()[0].isEmpty());
    EXPECT_TRUE(MeetingDatabase::getAttendingMeetings()[1].isEmpty());
    ASSERT_EQ(ui::AlertController::shownAlerts().size(), 1);
    EXPECT_EQ(ui::AlertController::shownAlerts()[0].message, "The host cancelled \"Cancelled\".");
    dismissAlert();

    MeetingDatabase::respondToMeeting(meeting);  // answered again from the record still on screen
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_EQ(ui::AlertController::shownAlerts().size(), 1);
}
