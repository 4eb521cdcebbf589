/*
 * Tests UserDatabase, an in-process table of users keyed by username. getUser looks in the table
 * first, then in the address book through ContactStore, and logs which path found the user or that
 * none did. addUser keys entries by username, and createUser also writes an InternalUser row
 * through the backend. ConsoleCapture collects the log, and most tests compare its exact lines.
 */
#include "Database/UserDatabase.h"

#include "Platform/Backend/Error.h"
#include "Platform/Backend/Query.h"
#include "Platform/Contacts/ContactStore.h"
#include "Support/ConsoleCapture.h"
#include "Support/ContactCards.h"
#include "Support/TemporaryBackend.h"

#include <gtest/gtest.h>

#include <QTest>

using contacts::ContactStore;

// The table lives for the whole process, so every test uses user names of its own.
namespace {

// Any of the three fields may be absent, which lets tests store users without a name.
std::shared_ptr<User> makeUser(const std::optional<QString>& username, const std::optional<QString>& firstName,
                               const std::optional<QString>& lastName = std::nullopt)
{
    auto user = std::make_shared<User>();
    user->setUsername(username);
    user->setFirstName(firstName);
    user->setLastName(lastName);
    return user;
}

class UserDatabaseTest : public ::testing::Test {
protected:
    TemporaryBackend backend;
    ConsoleCapture console;

    // Waits for background work before querying, so a write still running in the background is
    // counted.
    QList<backend::Object> internalUsers(const QString& username)
    {
        EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork());
        std::optional<backend::Error> error;
        return backend::Query("InternalUser").whereKeyEqualTo("username", username).findObjects(error);
    }
};

}  // namespace

TEST_F(UserDatabaseTest, GetUserLooksInTheTableThenTheAddressBook)
{
    ContactStore::setAuthorizationStatus(ContactStore::AuthorizationStatus::Authorized);
    // 250 generated cards sit before Ann. Table Shadowed carries 2000002, the same number as the
    // cached user.
    ContactCards::write("people.vcf", ContactCards::generated(250) + ContactCards::card("Ann", "Lee", {"+1 555-200-0001"})
                                          + ContactCards::card("Table", "Shadowed", {"2000002"}));
    const std::shared_ptr<User> cached = makeUser("2000002", "Cached", "User");
    UserDatabase::addUser(cached);
    console.clear();

    // In the table: the address book is not asked, or its contact would have replaced the cached user.
    EXPECT_EQ(UserDatabase::getUser("2000002"), cached);
    // Exactly two lines, the second naming the table as the source.
    EXPECT_EQ(console.lines(), (QStringList{"getting user: 2000002", "found user in database: " + cached->description()}));

    console.clear();
    // Ann's "+1 555-200-0001" reduced to its digits is 15552000001.
    const std::shared_ptr<User> ann = UserDatabase::getUser("15552000001");
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->firstName(), "Ann");
    EXPECT_EQ(ann->lastName(), "Lee");
    EXPECT_EQ(console.lines(), (QStringList{"getting user: 15552000001",
                                            "found user after getting from address book: " + ann->description()}));

    console.clear();
    // No table entry and no card carries 2000003, so the result is nullptr with a single "no user
    // found" line.
    EXPECT_EQ(UserDatabase::getUser("2000003"), nullptr);
    EXPECT_EQ(console.lines(), (QStringList{"getting user: 2000003", "no user found for 2000003"}));
}

TEST_F(UserDatabaseTest, AddUserReplacesByNameAndIgnoresUsersWithoutOne)
{
    const std::shared_ptr<User> first = makeUser("2000010", "First");
    const std::shared_ptr<User> second = makeUser("2000010", "Second");
    // A user with no username is not stored. containsUser("") is false, and the second user with
    // 2000010 replaces the first.
    UserDatabase::addUser(makeUser(std::nullopt, "Nameless"));
    UserDatabase::addUser(first);
    UserDatabase::addUser(second);
    EXPECT_TRUE(UserDatabase::containsUser("2000010"));
    EXPECT_FALSE(UserDatabase::containsUser(""));
    EXPECT_EQ(UserDatabase::getUser("2000010"), second);
}

TEST_F(UserDatabaseTest, EntryWhoseUserLostItsNameIsNotFound)
{
    ContactStore::setAuthorizationStatus(ContactStore::AuthorizationStatus::Authorized);
    const std::shared_ptr<User> user = makeUser("2000020", "Renamed");
    UserDatabase::addUser(user);
    // The entry was added under 2000020, but its user now has no username, so the lookup no longer
    // matches it.
    user->setUsername(std::nullopt);
    console.clear();
    EXPECT_EQ(UserDatabase::getUser("2000020"), nullptr);
    EXPECT_EQ(console.lines(), (QStringList{"getting user: 2000020", "no user found for 2000020"}));
}

// The missing last name must be stored as an explicit null value, not left out of the row.
TEST_F(UserDatabaseTest, CreateUserRecordsAnInternalUserWithNullForMissingNames)
{
    const std::shared_ptr<User> user = makeUser("2000030", "Zed");
    UserDatabase::createUser(user);
    EXPECT_EQ(console.lines(), QStringList{"creating new user: " + user->description()});

    const QList<backend::Object> stored = internalUsers("2000030");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value("firstName"), backend::Value("Zed"));
    ASSERT_TRUE(stored[0].value("lastName").has_value()) << "a missing name is stored as null, not left out";
    EXPECT_TRUE(stored[0].value("lastName")->isNull());

    console.clear();
    EXPECT_EQ(UserDatabase::getUser("2000030"), user);
    EXPECT_EQ(console.lines().value(1), "found user in database: " + user->description());
}

TEST_F(UserDatabaseTest, CreateUserWithoutNameOnlyLogs)
{
    // With no username, createUser only logs, and no InternalUser row is written, either under an
    // empty name or under the first name.
    const std::shared_ptr<User> user = makeUser(std::nullopt, "Nobody", "Known");
    UserDatabase::createUser(user);
    EXPECT_EQ(console.lines(), QStringList{"creating new user: " + user->description()});
    EXPECT_TRUE(internalUsers("").isEmpty());
    std::optional<backend::Error> error;
    EXPECT_TRUE(backend::Query("InternalUser").whereKeyEqualTo("firstName", "Nobody").findObjects(error).isEmpty());
}

// Authorization is left undetermined, so the lookup asks. It returns nullptr at once, and the user
// appears in the table only after the granted prompt is handled in the background. "(200)
// 004-0000" gives 2000040000.
TEST_F(UserDatabaseTest, LookUpThatHasToAskFindsNobodyUntilAccessIsGranted)
{
    ContactCards::write("people.vcf", ContactCards::card("Bo", "Diaz", {"(200) 004-0000"}));
    ContactStore::setNextPromptAnswer(true);
    EXPECT_EQ(UserDatabase::getUser("2000040000"), nullptr);
    EXPECT_EQ(console.lines().last(), "no user found for 2000040000");

    ASSERT_TRUE(QTest::qWaitFor([] { return UserDatabase::containsUser("2000040000"); }, 5000));
    console.clear();
    const std::shared_ptr<User> bo = UserDatabase::getUser("2000040000");
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->firstName(), "Bo");
    EXPECT_TRUE(console.lines().value(1).startsWith("found user in database: "));
}
