/*
 * Tests user accounts: sign-up, log-in, log-out and the current user they leave behind. It also
 * covers the error code of each refused attempt, whether a session survives a restart, and whether
 * any stored file holds the password, the application id or the client key. Some tests count how
 * many password hashes each path runs. UserTest runs once per engine that BackendEngineTest lists
 * and builds user names through name(), while EmbeddedUserTest owns a plain TemporaryBackend.
 */
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/PasswordHash.h"
#include "Platform/Backend/User.h"

#include "Support/BackendEngineTest.h"
#include "Support/TemporaryBackend.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using backend::Error;
using backend::User;

namespace {

// Signs up a fresh User that holds only these two fields. Returns whether it succeeded and leaves
// any refusal in error.
bool signUp(const QString& username, const QString& password, std::optional<Error>& error)
{
    User user;
    user.setUsername(username);
    user.setPassword(password);
    return user.signUp(error);
}

// Empty, so name(), backend and GetParam all come from BackendEngineTest.
class UserTest : public BackendEngineTest {
};

// The backend lives for the whole test and is built before the test body runs.
class EmbeddedUserTest : public ::testing::Test {
protected:
    TemporaryBackend backend;
};

}  // namespace

// Each UserTest test runs once per engine, and engineName names the instance.
INSTANTIATE_TEST_SUITE_P(Engines, UserTest, ::testing::ValuesIn(BackendEngineTest::engines()),
                         BackendEngineTest::engineName);

// A sign-up alone makes the new user current. A log-in makes it current again after a log-out.
TEST_P(UserTest, SignUpLogInLogOutAndTheCurrentUser)
{
    std::optional<Error> error;
    EXPECT_FALSE(User::currentUser().has_value());
    ASSERT_TRUE(signUp(name("5551234"), "vkqmzrtw", error));
    EXPECT_FALSE(error.has_value());
    ASSERT_TRUE(User::currentUser().has_value());
    EXPECT_EQ(User::currentUser()->username(), name("5551234"));

    User::logOut();
    EXPECT_FALSE(User::currentUser().has_value());

    const auto user = User::logIn(name("5551234"), "vkqmzrtw", error);
    ASSERT_TRUE(user.has_value());
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(user->username(), name("5551234"));
    EXPECT_EQ(User::currentUser()->username(), name("5551234"));
}

// After one account is signed up, every refused attempt must set error and leave no current user.
TEST_P(UserTest, RefusalsGiveNoUserAndAnError)
{
    std::optional<Error> error;
    ASSERT_TRUE(signUp(name("5551234"), "vkqmzrtw", error));
    User::logOut();

    struct Case {
        const char* name;
        QString username, password;
        Error::Code code;
    };
    // The empty fields get their own codes. A wrong password, an unknown name and a name with one
    // more digit all share InvalidCredentials.
    const std::vector<Case> logIns = {
        {"wrong password", name("5551234"), "vkqmzrtx", Error::Code::InvalidCredentials},
        {"unknown user", name("5550000"), "vkqmzrtw", Error::Code::InvalidCredentials},
        {"names are exact", name("5551234") + "0", "vkqmzrtw", Error::Code::InvalidCredentials},
        {"no user name", "", "vkqmzrtw", Error::Code::UsernameMissing},
        {"no password", name("5551234"), "", Error::Code::PasswordMissing},
    };
    for (const Case& c : logIns) {
        SCOPED_TRACE(c.name);
        // One error object is shared across cases, so each code check relies on the refusal
        // writing its own code.
        EXPECT_FALSE(User::logIn(c.username, c.password, error).has_value());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), c.code);
        EXPECT_FALSE(User::currentUser().has_value());
    }

    // The taken-name case uses the account's real password, so it fails on the name alone.
    const std::vector<Case> signUps = {
        {"taken name", name("5551234"), "vkqmzrtw", Error::Code::UsernameTaken},
        {"no user name", "", "vkqmzrtw", Error::Code::UsernameMissing},
        {"no password", name("5559999"), "", Error::Code::PasswordMissing},
    };
    for (const Case& c : signUps) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(signUp(c.username, c.password, error));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), c.code);
    }
    // The taken name still logs in with its own password only.
    EXPECT_FALSE(User::logIn(name("5551234"), "other", error).has_value());
    EXPECT_TRUE(User::logIn(name("5551234"), "vkqmzrtw", error).has_value());
}

TEST_P(UserTest, TheSessionLastsUntilLogOutAndAServerTokenOnlyAsLongAsTheProcess)
{
    std::optional<Error> error;
    ASSERT_TRUE(signUp(name("5551234"), "vkqmzrtw", error));
    backend.restart();
    // With the Remote engine the restart drops the session, so a log-in restores it before the
    // shared checks below.
    if (GetParam() == TemporaryBackend::Engine::Remote) {
        EXPECT_FALSE(User::currentUser().has_value());
        ASSERT_TRUE(User::logIn(name("5551234"), "vkqmzrtw", error).has_value());
    }
    ASSERT_TRUE(User::currentUser().has_value());
    EXPECT_EQ(User::currentUser()->username(), name("5551234"));
    User::logOut();
    // A log-out followed by a restart must not bring the session back, yet the account itself
    // still logs in.
    backend.restart();
    EXPECT_FALSE(User::currentUser().has_value());
    EXPECT_TRUE(User::logIn(name("5551234"), "vkqmzrtw", error).has_value());
}

// After shutdown, reads every file under the backend folder, hidden ones and subfolders included.
// It searches their contents for the password and both macros, and their paths for the application
// id.
TEST_F(EmbeddedUserTest, NoSecretIsWrittenInTheClear)
{
    std::optional<Error> error;
    ASSERT_TRUE(signUp("5551234", "vkqmzrtw", error));
    backend::Client::shutdown();  // writes the journal back into the file
    // An absolute folder path makes every path the iterator lists absolute as well.
    const QString folder = QFileInfo(backend.folder().path()).absoluteFilePath();
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    // An empty folder would pass every check below, so at least one file is required.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(content.contains("vkqmzrtw"));
        EXPECT_FALSE(content.contains(TOVRA_APPLICATION_ID));
        EXPECT_FALSE(content.contains(TOVRA_CLIENT_KEY));
        EXPECT_FALSE(path.contains(TOVRA_APPLICATION_ID));
    }
    backend.restart();
}

// PasswordHash::runs is read as a running count. The sign-up hashes once and the log-in straight
// after adds nothing, giving 1, then the next log-in adds one, giving 2.
TEST_F(EmbeddedUserTest, TheLogInRightAfterASignUpTakesItsSessionWithoutASecondHash)
{
    std::optional<Error> error;
    const int before = backend::PasswordHash::runs();
    ASSERT_TRUE(signUp("5551234", "vkqmzrtw", error));
    ASSERT_TRUE(User::logIn("5551234", "vkqmzrtw", error).has_value());
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(User::currentUser()->username(), "5551234");
    EXPECT_EQ(backend::PasswordHash::runs() - before, 1);
    // Taken once: the next log-in checks the password again.
    ASSERT_TRUE(User::logIn("5551234", "vkqmzrtw", error).has_value());
    EXPECT_EQ(backend::PasswordHash::runs() - before, 2);
}

// Each case signs up a fresh name and does something in between before logging in. A wrong or
// case-changed password fails, and a log-out or restart in between still lets the right password
// in.
TEST_F(EmbeddedUserTest, AnyOtherLogInAfterASignUpChecksThePasswordAsBefore)
{
    struct Case {
        const char* name;
        std::function<void(TemporaryBackend&)> between;
        QString username, password;
        bool succeeds;
    };
    const auto nothing = [](TemporaryBackend&) {};
    const std::vector<Case> cases = {
        {"another password", nothing, "5551001", "vkqmzrtx", false},
        {"the password with another case", nothing, "5551002", "VKQMZRTW", false},
        {"after a log-out", [](TemporaryBackend&) { User::logOut(); }, "5551003", "vkqmzrtw", true},
        {"in a new process", [](TemporaryBackend& backend) { backend.restart(); }, "5551004", "vkqmzrtw", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Error> error;
        ASSERT_TRUE(signUp(c.username, "vkqmzrtw", error));
        // The in-between step receives the fixture's backend so the restart case can reach it.
        c.between(backend);
        const int before = backend::PasswordHash::runs();
        EXPECT_EQ(User::logIn(c.username, c.password, error).has_value(), c.succeeds);
        // Exactly one hash whether the log-in succeeds or fails, so no case reuses the sign-up's
        // session.
        EXPECT_EQ(backend::PasswordHash::runs() - before, 1);
        if (!c.succeeds) {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->code(), Error::Code::InvalidCredentials);
        }
        // Whatever came between, the account's own password still logs in.
        EXPECT_TRUE(User::logIn(c.username, "vkqmzrtw", error).has_value());
        EXPECT_EQ(User::currentUser()->username(), c.username);
    }
}

// Two accounts share one password. Logging in to the first right after signing up the second must
// run its own check, once.
TEST_F(EmbeddedUserTest, ASignUpsSessionServesNoOtherName)
{
    std::optional<Error> error;
    ASSERT_TRUE(signUp("5551234", "vkqmzrtw", error));
    User::logOut();
    ASSERT_TRUE(signUp("5555678", "vkqmzrtw", error));
    // The other account's password is the same, so this log-in only succeeds through its own check.
    const int before = backend::PasswordHash::runs();
    ASSERT_TRUE(User::logIn("5551234", "vkqmzrtw", error).has_value());
    EXPECT_EQ(backend::PasswordHash::runs() - before, 1);
    EXPECT_EQ(User::currentUser()->username(), "5551234");
}

// Each name has one extra character before or after the digits. The name must come back in full,
// and the bare digits must not log in.
TEST_F(UserTest, UserNamesComeBackExactly)
{
    for (const QString& name : {QChar(0xFEFF) + QString("5551234"), QString("5551234") + QChar(0xFFFF)}) {
        SCOPED_TRACE(name.toStdString());
        std::optional<Error> error;
        ASSERT_TRUE(signUp(name, "vkqmzrtw", error));
        ASSERT_TRUE(User::currentUser().has_value());
        EXPECT_EQ(User::currentUser()->username(), name);
        User::logOut();
        EXPECT_FALSE(User::logIn("5551234", "vkqmzrtw", error).has_value());
        const auto user = User::logIn(name, "vkqmzrtw", error);
        ASSERT_TRUE(user.has_value());
        EXPECT_EQ(user->username(), name);
        User::logOut();
    }
}
