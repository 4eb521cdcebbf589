/*
 * Runs one meeting's round trip against a shared test server as three visits, each a disabled test
 * that the top-level test starts in its own process. The host signs in, then composes and sends a
 * meeting with two talking points to the invitee. The invitee finds it on the upcoming tab and
 * submits an answer with the second point ticked. The host's second visit reuses the first visit's
 * home and checks the answer and the ticks on the meeting's summary. Separate homes keep each
 * person's local data apart, while the numbers passed through the environment link the people
 * across processes.
 */
#include "App/AppDelegate.h"
#include "Cells/MeetingComposerSummaryAttendeesCell.h"
#include "Cells/MeetingComposerSummarySendCell.h"
#include "Cells/TalkingPointWithProfilesCell.h"
#include "Model/Meeting.h"
#include "Model/TalkingPoint.h"
#include "Platform/Backend/Client.h"
#include "Platform/Contacts/ContactStore.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/PageViewController.h"
#include "Platform/UI/TabBar.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TabBarItem.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "Storyboard/MainStoryboard.h"
#include "Storyboard/MainTabBarController.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/ConsoleCapture.h"
#include "Support/ContactCards.h"
#include "Support/LetTransitionsRun.h"
#include "Support/PrivateKeychainService.h"
#include "Support/TemporaryBackend.h"
#include "Support/TestScreen.h"
#include "ViewControllers/Composer/AddAttendeeByNumberTableViewController.h"
#include "ViewControllers/Composer/AttendeesTableViewController.h"
#include "ViewControllers/Composer/ComposeMeetingViewController.h"
#include "ViewControllers/Composer/MeetingComposerInformationTableViewController.h"
#include "ViewControllers/Composer/MeetingComposerSummaryTableViewController.h"
#include "ViewControllers/Composer/MeetingComposerTableViewController.h"
#include "ViewControllers/LoginViewController.h"
#include "ViewControllers/MeetingSummaryTableViewController.h"
#include "ViewControllers/OrganizingTableViewController.h"
#include "ViewControllers/ResponseTableViewController.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// These tab indexes match upcomingTabIndex in TovraTableViewController and the index composeTitled
// selects in the delegate tests.
constexpr int upcomingTab = 1;
constexpr int organizingTab = 2;

struct Person {
    QString givenName, familyName;
    // The user name is read from TOVRA_TEST_NUMBER_ followed by the given name in capitals, e.g.
    // TOVRA_TEST_NUMBER_HANNA for the host; it is empty when the variable is unset.
    QString username() const { return qEnvironmentVariable(qPrintable("TOVRA_TEST_NUMBER_" + givenName.toUpper())); }
};
const Person host{QStringLiteral("Hanna"), QStringLiteral("Host")};
const Person invitee{QStringLiteral("Ivo"), QStringLiteral("Guest")};

// One person's visit, as a person makes it: the application started with the shared server as its backend, in
// the home that the process was given, signed in by typing a name on the log-in screen. Disabled: each runs only
// in a process that the two-home test starts.
class Visit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The client must point at the shared server before launch, so that the application opens
        // against it.
        ASSERT_TRUE(backend::Client::setBackendAddress(TemporaryBackend::testServer()));
        // Both people are written as address-book cards under a "+"-prefixed number, and reading
        // the book is allowed.
        contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::Authorized);
        QString cards;
        for (const Person* person : {&host, &invitee})
            cards += ContactCards::card(person->givenName, person->familyName, {"+" + person->username()});
        ContactCards::write("people.vcf", cards);
        ui::Application::shared().setDelegate(&delegate);
        ui::Application::shared().launch(MainStoryboard::shared().instantiateInitialViewController());
    }

    void TearDown() override
    {
        // Termination runs while the delegate is still attached; only then are the delegate
        // removed, the client shut down and its address cleared.
        ui::Application::shared().terminate();
        ui::Application::shared().setDelegate(nullptr);
        backend::Client::shutdown();
        backend::Client::setBackendAddress(QUrl());
    }

    ui::NavigationController* root() const
    {
        return qobject_cast<ui::NavigationController*>(delegate.window()->rootViewController());
    }
    MainTabBarController* tabs() const { return qobject_cast<MainTabBarController*>(root()->topViewController()); }
    ui::NavigationController* navigation(int tab) const
    {
        return qobject_cast<ui::NavigationController*>(tabs()->viewControllers().value(tab));
    }
    OrganizingTableViewController* showTab(int tab)
    {
        tabs()->setSelectedIndex(tab);
        // The selected tab is laid out before its first screen is read from the navigation stack.
        delegate.window()->layoutIfNeeded();
        // Both the upcoming and the organizing tab are read as OrganizingTableViewController; a
        // screen of another type gives null.
        return qobject_cast<OrganizingTableViewController*>(navigation(tab)->viewControllers().value(0));
    }
    template <class Screen>
    Screen* top(int tab)
    {
        // Events run first, so a push queued by a tap or a button has reached the top of the stack
        // before it is read.
        QCoreApplication::processEvents();
        delegate.window()->layoutIfNeeded();
        return qobject_cast<Screen*>(navigation(tab)->topViewController());
    }

    void signIn(const Person& person)
    {
        auto* login = qobject_cast<LoginViewController*>(root()->viewControllers().value(0));
        ASSERT_NE(login, nullptr);
        // The host types "Hanna Host", the same names the contact cards carry.
        QTest::keyClicks(login->nameTextField()->lineEdit(), person.givenName + " " + person.familyName);
        login->actionButton()->sendActions();
        ASSERT_NE(tabs(), nullptr) << "not signed in";
        ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
        // The tabs appear, and load their lists, once the push to them has run.
        ASSERT_TRUE(letTransitionsRun());
    }

    // Members are built in this order and destroyed in reverse, so the delegate goes first, before
    // the console, screen and keychain service.
    PrivateKeychainService keychain;
    TestScreen screen{QSizeF(375, 667)};
    ConsoleCapture console;
    AppDelegate delegate;
};

template <class Page>
Page* visiblePage(ComposeMeetingViewController* composer)
{
    return qobject_cast<Page*>(composer->pageViewController()->viewControllers().value(0));
}

void showPage(ComposeMeetingViewController* composer, int index)
{
    // At most four steps, one per page from 0 to 3, so a page that never turns up ends in FAIL
    // rather than looping.
    for (int step = 0; step < 4; ++step) {
        auto* page = visiblePage<MeetingComposerTableViewController>(composer);
        ASSERT_NE(page, nullptr);
        // A page without an index counts as -1, which is below every target and so moves forward.
        const int shown = page->pageIndex().value_or(-1);
        if (shown == index)
            return;
        // Each step moves one page towards the target without animation; a refused move stops the
        // helper.
        ASSERT_TRUE(shown < index ? composer->pageViewController()->showNextPage(false)
                                  : composer->pageViewController()->showPreviousPage(false));
    }
    FAIL() << "page " << index << " never showed";
}

}  // namespace

TEST_F(Visit, DISABLED_HostSendsAMeeting)
{
    signIn(host);
    OrganizingTableViewController* organizing = showTab(organizingTab);
    ASSERT_NE(organizing, nullptr);
    // The right bar button opens the composer on top of the organizing tab.
    organizing->navigationItem()->rightBarButtonItem()->trigger();
    auto* composer = top<ComposeMeetingViewController>(organizingTab);
    ASSERT_NE(composer, nullptr);
    // The new meeting's backend work finishes before its pages are filled in.
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());

    auto* information = visiblePage<MeetingComposerInformationTableViewController>(composer);
    ASSERT_NE(information, nullptr);
    information->titleField()->setText(QStringLiteral("Budget review"));
    information->durationField()->setText(QStringLiteral("30"));
    information->locationField()->setText(QStringLiteral("Room 7"));
    // The page copies its fields into the meeting as it leaves; the date and the points are set past it.
    showPage(composer, 1);
    Meeting& meeting = *composer->meeting();
    meeting.setStartDate(QDateTime::currentDateTime().addDays(3));
    meeting.setTalkingPoints({std::make_shared<TalkingPoint>(QStringLiteral("Numbers")),
                              std::make_shared<TalkingPoint>(QStringLiteral("Hiring"))});
    showPage(composer, 2);
    auto* attendees = visiblePage<AttendeesTableViewController>(composer);
    ASSERT_NE(attendees, nullptr);
    // Row 0 of section 0 holds the add-by-number button, which presents a form in a navigation
    // controller of its own.
    attendees->tableView()->cellForRow({0, 0})->findChild<ui::Button*>(QStringLiteral("addByNumberButton"))->sendActions();
    auto* formStack = qobject_cast<ui::NavigationController*>(attendees->presentedViewController());
    ASSERT_NE(formStack, nullptr);
    auto* form = qobject_cast<AddAttendeeByNumberTableViewController*>(formStack->topViewController());
    ASSERT_NE(form, nullptr);
    form->nameField()->setText(invitee.givenName + " " + invitee.familyName);
    // The plain number is typed, without the "+" the contact cards carry.
    form->numberField()->setText(invitee.username());
    form->navigationItem()->rightBarButtonItem()->trigger();

    showPage(composer, 3);
    auto* summary = visiblePage<MeetingComposerSummaryTableViewController>(composer);
    ASSERT_NE(summary, nullptr);
    // The send cell is row 5 of section 0; requiring an enabled button stops the visit if the
    // summary does not accept the meeting as filled in.
    auto* send = qobject_cast<MeetingComposerSummarySendCell*>(summary->tableView()->cellForRow({0, 5}));
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(send->sendButton()->isEnabled());
    send->sendButton()->sendActions();
    // After sending, the organizing screen is on top of its tab again.
    EXPECT_EQ(top<OrganizingTableViewController>(organizingTab), organizing);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    // Any console line containing "backend error" fails the visit.
    EXPECT_FALSE(console.contains("backend error"));
}

TEST_F(Visit, DISABLED_InviteeAcceptsWithATickedPoint)
{
    signIn(invitee);
    OrganizingTableViewController* upcoming = showTab(upcomingTab);
    ASSERT_NE(upcoming, nullptr);
    ui::TabBarItem* upcomingItem = tabs()->tabBar()->items()[upcomingTab];
    ASSERT_TRUE(upcomingItem->image());
    // The badge image shows the upcoming item was registered and told that a meeting awaits an
    // answer.
    EXPECT_EQ(upcomingItem->image()->name(), "tab_upcoming_with_badge");
    // value(0) gives an empty list when section 0 is missing, so that case fails on size rather
    // than on indexing.
    ASSERT_EQ(upcoming->meetings().value(0).size(), 1);
    EXPECT_EQ(upcoming->meetings()[0][0]->title(), QStringLiteral("Budget review"));

    upcoming->tableView()->tapRow({0, 0});
    auto* response = top<ResponseTableViewController>(upcomingTab);
    ASSERT_NE(response, nullptr);
    // Row 1 of the talking points is "Hiring", the second point, which the invitee ticks.
    response->tableView()->tapRow({1, ResponseTableViewController::TalkingPointsSection});
    ui::TableView* table = response->tableView();
    // The submit row may lie off screen; scrolling and layout give it a cell that cellForRow can
    // return.
    table->scrollToRow({0, ResponseTableViewController::SubmitSection});
    table->layoutIfNeeded();
    ui::TableViewCell* submit = table->cellForRow({0, ResponseTableViewController::SubmitSection});
    ASSERT_NE(submit, nullptr);
    submit->findChild<ui::Button*>(cell::responseSubmit)->sendActions();
    EXPECT_EQ(top<OrganizingTableViewController>(upcomingTab), upcoming);
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_FALSE(console.contains("backend error"));
}

TEST_F(Visit, DISABLED_HostSeesTheAnswerAndTheTick)
{
    signIn(host);
    OrganizingTableViewController* organizing = showTab(organizingTab);
    ASSERT_NE(organizing, nullptr);
    // Section 1 must hold the one sent meeting; value(1) gives an empty list when the section is
    // missing.
    ASSERT_EQ(organizing->meetings().value(1).size(), 1);
    organizing->tableView()->tapRow({0, 1});
    auto* summary = top<MeetingSummaryTableViewController>(organizingTab);
    ASSERT_NE(summary, nullptr);
    ui::TableView* table = summary->tableView();
    table->scrollToRow({0, MeetingSummaryTableViewController::AttendeesSection});
    table->layoutIfNeeded();
    auto* attendees = qobject_cast<MeetingComposerSummaryAttendeesCell*>(
        table->cellForRow({0, MeetingSummaryTableViewController::AttendeesSection}));
    ASSERT_NE(attendees, nullptr);
    // Both people are listed, host first.
    EXPECT_EQ(attendees->attendeeUsernames(), (QStringList{host.username(), invitee.username()}));
    EXPECT_EQ(summary->meeting()->title(), QStringLiteral("Budget review"));
    // "Numbers" is relevant to the host alone, and "Hiring" to the host and to the invitee who
    // ticked it.
    const QList<QStringList> relevant = {{host.username()}, {host.username(), invitee.username()}};
    ASSERT_EQ(table->numberOfRows(MeetingSummaryTableViewController::TalkingPointsSection), 2);
    for (int row = 0; row < 2; ++row) {
        const ui::IndexPath indexPath(row, MeetingSummaryTableViewController::TalkingPointsSection);
        table->scrollToRow(indexPath);
        table->layoutIfNeeded();
        auto* point = qobject_cast<TalkingPointWithProfilesCell*>(table->cellForRow(indexPath));
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->talkingPoint()->relevantUsers(), relevant[row]);
    }
}

TEST(SharedServerTest, AMeetingAndItsAnswerTravelBetweenTwoHomesOnOneServer)
{
    // Without a server address, the whole round trip is skipped rather than failed.
    if (TemporaryBackend::testServer().isEmpty())
        GTEST_SKIP() << "no test server (TOVRA_TEST_BACKEND_URL)";
    // Numbers of their own, so that runs on one server never collide.
    const auto number = [] {
        // "1555" followed by seven random digits padded with zeros; e.g. 42 gives 15550000042.
        return QStringLiteral("1555%1").arg(QRandomGenerator::global()->bounded(10'000'000), 7, 10, QLatin1Char('0'));
    };
    const QString hostNumber = number();
    const QString inviteeNumber = number();
    // The host's two visits share one home, so the second finds what the first left; the invitee's
    // home stays apart.
    QTemporaryDir hostHome, inviteeHome;
    const auto visit = [&](const QTemporaryDir& home, const char* test) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // HOME and the XDG folders all point into the given home, so every per-user path of the
        // child process falls inside it.
        environment.insert("HOME", home.path());
        environment.insert("XDG_DATA_HOME", home.path() + "/data");
        environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
        environment.insert("XDG_CACHE_HOME", home.path() + "/cache");
        // Every visit gets both numbers, since SetUp writes cards for both people.
        environment.insert("TOVRA_TEST_NUMBER_HANNA", hostNumber);
        environment.insert("TOVRA_TEST_NUMBER_IVO", inviteeNumber);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The same test binary runs, filtered to one disabled visit and told to run disabled
        // tests.
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=Visit.DISABLED_") + test, "--gtest_also_run_disabled_tests"});
        // Each visit gets two minutes; one that runs longer counts as failed.
        const bool finished = process.waitForFinished(120000);
        const QByteArray output = process.readAll();
        // Success needs a normal exit with code 0 and gtest's report that one test passed, which
        // also catches a filter that matched nothing.
        EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                    output.contains("[  PASSED  ] 1 test"))
            << test << ":\n" << output.toStdString();
        // HasFailure covers every failure in this test so far, so a visit reports false once any
        // earlier check has failed.
        return !HasFailure();
    };
    // The order is needed: the invitee can answer only after the host has sent, and the host sees
    // the answer only after that.
    ASSERT_TRUE(visit(hostHome, "HostSendsAMeeting"));
    ASSERT_TRUE(visit(inviteeHome, "InviteeAcceptsWithATickedPoint"));
    ASSERT_TRUE(visit(hostHome, "HostSeesTheAnswerAndTheTick"));
}
