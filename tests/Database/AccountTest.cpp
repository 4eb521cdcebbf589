/*
 * Checks Account against a temporary backend and a private keychain service. Login signs in and
 * saves the user name and password as one keychain item. loginWithSavedCredentials signs in from
 * that item, and logout ends the session and deletes it. Each test starts with one signed-up
 * account that is signed out, no item and an empty console. Nothing may be logged except keychain
 * failures, which a second process without the secret service produces.
 */
#include "Database/Account.h"

#include "Model/CurrentUser.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/User.h"
#include "Platform/Keychain/Keychain.h"
#include "Support/ConsoleCapture.h"
#include "Support/PrivateKeychainService.h"
#include "Support/TemporaryBackend.h"
#include "Support/WithoutSecretService.h"

#include <gtest/gtest.h>

using platform::Keychain;

namespace {

const QString keychainAccount = QStringLiteral("TovraUserAccount");
const QString password = QStringLiteral("pinecone");

// A fresh backend with one account, nobody signed in, and no keychain item.
class AccountTest : public ::testing::Test {
protected:
    PrivateKeychainService service;
    TemporaryBackend backend;
    ConsoleCapture console;

    void SetUp() override
    {
        Keychain::remove(keychainAccount);
        backend::User user;
        user.setUsername("15550001");
        user.setPassword(password);
        std::optional<backend::Error> error;
        ASSERT_TRUE(user.signUp(error));
        // The account is signed out again after signing up, and the console is cleared so only the
        // test's own output is checked.
        backend::User::logOut();
        // A placeholder name shows whether a failed attempt changes the current user.
        CurrentUser::setUsername("someone before");
        console.clear();
    }
    void TearDown() override
    {
        Keychain::remove(keychainAccount);
        backend::User::logOut();
    }

    void expectPasswordNeverLogged()
    {
        for (const QString& line : console.lines())
            EXPECT_FALSE(line.contains(password)) << line.toStdString();
    }
};

}  // namespace

TEST_F(AccountTest, RefusedLoginKeepsTheAttemptedNameAndTouchesNothing)
{
    for (const auto& [username, attempt] : {std::pair{"15550001", "wrongpass"}, std::pair{"15559999", "pinecone"}}) {
        EXPECT_FALSE(Account::login(username, attempt));
        // Even a refused login records the attempted name as the current user.
        EXPECT_EQ(CurrentUser::username(), username);
        EXPECT_FALSE(Account::isLoggedIn());
        EXPECT_FALSE(Keychain::load(keychainAccount).has_value());
    }
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(AccountTest, LoginStoresTheKeychainItemThatSignsInAgain)
{
    ASSERT_TRUE(Account::login("15550001", password));
    EXPECT_TRUE(Account::isLoggedIn());
    EXPECT_EQ(CurrentUser::username(), "15550001");
    // The item is a map of the user name and the plain password.
    EXPECT_EQ(Keychain::load(keychainAccount), (QVariantMap{{"username", "15550001"}, {"password", password}}));

    // loginWithSavedCredentials must take the name from the item, not from the current user.
    CurrentUser::setUsername("changed meanwhile");
    EXPECT_TRUE(Account::loginWithSavedCredentials());
    EXPECT_EQ(CurrentUser::username(), "15550001");
    EXPECT_TRUE(Account::isLoggedIn());
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(AccountTest, LogoutRemovesBothTheSessionAndTheKeychainItem)
{
    ASSERT_TRUE(Account::login("15550001", password));
    Account::logout();
    EXPECT_FALSE(Account::isLoggedIn());
    EXPECT_FALSE(Keychain::load(keychainAccount).has_value());
    EXPECT_FALSE(Account::loginWithSavedCredentials());
    // Logging out leaves the current user name as it was.
    EXPECT_EQ(CurrentUser::username(), "15550001");

    // Without an item to delete the backend user is still signed out.
    std::optional<backend::Error> error;
    // Signing in through the backend directly leaves no keychain item for logout to delete.
    ASSERT_TRUE(backend::User::logIn("15550001", password, error));
    Account::logout();
    EXPECT_FALSE(Account::isLoggedIn());
    EXPECT_TRUE(console.lines().isEmpty()) << "the secret service deletes nothing without complaint";
}

TEST_F(AccountTest, UnusableKeychainItemsSignNobodyIn)
{
    // These items lack a field, hold the wrong value types, carry a wrong password or name an
    // unknown user. None of them signs anyone in, and unlike a refused login, none changes the
    // current user.
    const QList<QVariantMap> items = {
        {{"username", "15550001"}},
        {{"password", password}},
        {{"username", 15550001}, {"password", password}},
        {{"username", "15550001"}, {"password", QVariantList{password}}},
        {{"username", "15550001"}, {"password", "not the password"}},
        {{"username", "15559999"}, {"password", password}},
    };
    for (const QVariantMap& item : items) {
        ASSERT_TRUE(Keychain::save(keychainAccount, item));
        EXPECT_FALSE(Account::loginWithSavedCredentials());
        EXPECT_EQ(CurrentUser::username(), "someone before");
        EXPECT_FALSE(Account::isLoggedIn());
    }
    EXPECT_TRUE(console.lines().isEmpty());
}

// Run by the test below in a process that cannot reach the secret service.
TEST_F(AccountTest, DISABLED_KeychainFailuresAreLoggedAndTheBackendGoesOn)
{
    // Login still succeeds when the item cannot be saved; only a message is logged.
    EXPECT_TRUE(Account::login("15550001", password));
    EXPECT_TRUE(Account::isLoggedIn());
    EXPECT_EQ(console.lines(), QStringList{"Error while saving login data."});
    // No item was saved, so there is nothing to sign in with.
    EXPECT_FALSE(Account::loginWithSavedCredentials());

    console.clear();
    Account::logout();
    // Logout still ends the session even though deleting the item failed.
    EXPECT_FALSE(Account::isLoggedIn());
    EXPECT_EQ(console.lines(), QStringList{"Error while logging out."});
    // Neither message may carry the password.
    expectPasswordNeverLogged();
}

TEST(AccountWithoutSecretService, KeychainFailuresAreLoggedAndTheBackendGoesOn)
{
    QString output;
    // Runs the disabled test by its full name in a process without the secret service, and shows
    // its output only if it fails.
    EXPECT_TRUE(WithoutSecretService::runTest("AccountTest.DISABLED_KeychainFailuresAreLoggedAndTheBackendGoesOn",
                                              &output))
        << output.toStdString();
}
