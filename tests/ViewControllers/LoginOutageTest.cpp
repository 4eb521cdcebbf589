/*
 * Checks a log-in against a backend it cannot reach, run twice: once with a server that refuses
 * every connection and once with one that accepts and never answers. SetUp picks the outage,
 * points the backend client at the canned server and clears the console. The test then checks that
 * the outage produces one message and one alert, and that no sign-up follows.
 */
#include "ViewControllers/LoginViewController.h"

#include "Database/Account.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Client.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Button.h"
#include "Support/CannedHttpServer.h"
#include "Support/LaunchedApplication.h"
#include "Support/ShortStepDeadline.h"

#include <gtest/gtest.h>

namespace {

enum class Outage { Stopped, Hung };

// The log-in screen on a server that refuses every connection (stopped) or takes it and never answers (hung).
class LoginOutageTest : public ::testing::TestWithParam<Outage> {
protected:
    void SetUp() override
    {
        // Silence and refusal are the two outages the parameter names.
        if (GetParam() == Outage::Hung)
            server.staySilent();
        else
            server.refuse();
        // The client is shut down before its address and application identifiers are set again for
        // this server.
        backend::Client::shutdown();
        backend::Client::setBackendAddress(server.address());
        backend::Client::setApplicationId(TOVRA_APPLICATION_ID, TOVRA_CLIENT_KEY);
        app.console().clear();
    }

    // Members are built in this order and destroyed in reverse, so the server goes before the
    // application and the deadline last.
    const ShortStepDeadline deadline;
    LaunchedApplication app;
    CannedHttpServer server;
};

}  // namespace

TEST_P(LoginOutageTest, ALogInThatCannotReachTheServerSaysSoOnceWaitsOnceAndSignsNobodyUp)
{
    const LaunchedApplication::Person& sofia = LaunchedApplication::sofia;
    app.type(sofia.typedName);
    app.login()->actionButton()->sendActions();

    const ConsoleCapture& console = app.console();
    EXPECT_TRUE(console.contains("Unable to reach the server to log in (" + sofia.username + ")"));
    EXPECT_FALSE(console.contains("Unable to sign up new user (" + sofia.username + ")"));
    EXPECT_FALSE(console.contains("Created new account (" + sofia.username + ")"));
    EXPECT_TRUE(console.contains("performing login..."));
    // The typed person's username is recorded even though no session was made.
    EXPECT_EQ(CurrentUser::username(), sofia.username);
    EXPECT_FALSE(Account::isLoggedIn());
    EXPECT_FALSE(app.showsTabs());
    const auto alerts = ui::AlertController::shownAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].message,
              "The server cannot be reached, so you cannot log in now. Try again when it answers.");
    // One wait for the whole log-in: the finds after the failed log-in did not ask again.
    if (GetParam() == Outage::Hung) {
        // Only a hung server receives requests, so only there can the request count prove the
        // later finds did not ask again.
        EXPECT_EQ(server.requests().size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Outages, LoginOutageTest, ::testing::Values(Outage::Stopped, Outage::Hung),
                         [](const ::testing::TestParamInfo<Outage>& info) {
                             // Names the two instances after their outage, so each shows up
                             // separately in test output.
                             return info.param == Outage::Hung ? "Hung" : "Stopped";
                         });
