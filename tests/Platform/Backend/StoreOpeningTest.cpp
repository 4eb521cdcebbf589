/*
 * Checks how the store opens when its file is damaged, read-only, in a read-only folder or on a
 * full disk. Each test builds a fresh store with fillAndClose, spoils or restricts the file,
 * restarts, and checks what Store::open, queries, sign-in and log-out report. File bytes are
 * compared before and after to show nothing was written. signInAndRead is the shared check that
 * the account can sign in and reach its 200 meetings.
 */
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/Store.h"
#include "Platform/Backend/User.h"

#include "Support/LimitedDisk.h"
#include "Support/ReadOnlyFile.h"
#include "Support/TemporaryBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using backend::Client;
using backend::Error;
using backend::Object;
using backend::Query;
using backend::Store;

namespace {

// Reads the whole file, or returns an empty array if it cannot be opened.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A store with an account (signed out) and two meetings, closed so that everything is in the file itself.
void fillAndClose(TemporaryBackend& backend)
{
    std::optional<Error> error;
    backend::User user;
    user.setUsername("5551234");
    user.setPassword("vkqmzrtw");
    ASSERT_TRUE(user.signUp(error));
    backend::User::logOut();
    // 200 meetings with long titles spread the store over many pages, so cutting the file in half
    // loses data.
    for (int i = 0; i < 200; ++i) {
        Object meeting("Meeting");
        meeting.setValue("host", "5551234");
        // The title is "Meeting i " repeated 20 times. For i = 3 that is "Meeting 3 " twenty
        // times: 200 characters.
        meeting.setValue("title", QString("Meeting %1 ").arg(i).repeated(20));
        meeting.saveInBackground();
    }
    // Waits up to 60000 ms for all 200 saves.
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork(60000));
    Client::shutdown();
    backend.restart();
}

// The account of fillAndClose signs in and finds its meetings.
void signInAndRead()
{
    std::optional<Error> error;
    // Fails the test if sign-in fails or the current user is not the account. Otherwise it expects
    // all 200 meetings by host 5551234.
    const auto user = backend::User::logIn("5551234", "vkqmzrtw", error);
    ASSERT_TRUE(user.has_value()) << (error ? error->debugText().toStdString() : "");
    ASSERT_TRUE(backend::User::currentUser().has_value());
    EXPECT_EQ(backend::User::currentUser()->username(), "5551234");
    EXPECT_EQ(Query("Meeting").whereKeyEqualTo("host", "5551234").findObjects(error).size(), 200);
    EXPECT_FALSE(error.has_value());
}

}  // namespace

// For each way of spoiling the file, the open reports StoreUnavailable with the engine's reason.
// Queries and sign-in fail as well, and the spoiled file is left untouched.
TEST(StoreOpeningTest, AStoreThatCannotBeOpenedIsNamedWithTheEnginesReasonAndLeftAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> spoil;
        QString reason;
    };
    const std::vector<Case> cases = {
        {"truncated",
         [](const QString& path) { QFile::resize(path, QFileInfo(path).size() / 2); },
         "database disk image is malformed"},
        {"garbage header",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // Overwrites the 100-byte SQLite header with 'x'.
             file.write(QByteArray(100, 'x'));
         },
         "file is not a database"},
        {"a directory in its place",
         [](const QString& path) {
             QFile::remove(path);
             QDir().mkpath(path);
         },
         "unable to open database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryBackend backend;
        fillAndClose(backend);
        const QString path = Client::databasePath();
        // Shutdown comes before spoiling, so nothing later rewrites the file.
        Client::shutdown();
        c.spoil(path);
        // Taken after spoiling, so any write by the failed open would show.
        const QByteArray before = contents(path);
        backend.restart();

        const auto error = Store::open();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), Error::Code::StoreUnavailable);
        EXPECT_EQ(error->message(), QString("Unable to open the store %1: %2").arg(path, c.reason));
        std::optional<Error> findError;
        EXPECT_TRUE(Query("Meeting").findObjects(findError).isEmpty());
        EXPECT_TRUE(findError.has_value());
        EXPECT_FALSE(backend::User::logIn("5551234", "vkqmzrtw", findError).has_value());
        Client::shutdown();
        EXPECT_EQ(contents(path), before);
        // The directory stays in place only in its own case.
        EXPECT_EQ(QFileInfo(path).isDir(), QString(c.name) == "a directory in its place");
        backend.restart();
    }
}

// Opening and reading work on a read-only file, saves fail with StoreUnavailable, log-out ends the
// session in memory, and the bytes stay the same.
TEST(StoreOpeningTest, AReadOnlyStoreStillSignsInAndReads)
{
    TemporaryBackend backend;
    fillAndClose(backend);
    const QString path = Client::databasePath();
    Client::shutdown();
    const QByteArray before = contents(path);
    {
        ReadOnlyFile readOnly(path);
        ASSERT_TRUE(readOnly.isReadOnly());
        backend.restart();

        EXPECT_FALSE(Store::open().has_value());
        signInAndRead();

        std::optional<Error> saveError;
        Object meeting("Meeting");
        meeting.saveInBackground([&saveError](bool, const std::optional<Error>& e) { saveError = e; });
        ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
        ASSERT_TRUE(saveError.has_value());
        EXPECT_EQ(saveError->code(), Error::Code::StoreUnavailable);
        backend::User::logOut();
        EXPECT_FALSE(backend::User::currentUser().has_value());
        Client::shutdown();
        EXPECT_EQ(contents(path), before);
    }
    backend.restart();
}

// With no room at all, sign-in still works for this process. takeUnkeptSessionReason reports why
// the session was not kept, once: on the first attempt only, and an immediate second call finds
// nothing.
TEST(StoreOpeningTest, AFullDiskStillSignsInForTheProcessAndSaysSoOnce)
{
    TemporaryBackend backend;
    fillAndClose(backend);
    Client::shutdown();
    {
        LimitedDisk disk(0);
        backend.restart();
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            signInAndRead();
            const auto reason = Store::takeUnkeptSessionReason();
            if (attempt == 0) {
                ASSERT_TRUE(reason.has_value());
                EXPECT_TRUE(reason->message().contains("database or disk is full")) << reason->message().toStdString();
                EXPECT_TRUE(reason->message().contains(Client::databasePath()));
            } else {
                EXPECT_FALSE(reason.has_value());
            }
            EXPECT_FALSE(Store::takeUnkeptSessionReason().has_value());
        }
        EXPECT_GT(disk.refusedWrites(), 0);
        backend::User::logOut();
        EXPECT_FALSE(backend::User::currentUser().has_value());
        Client::shutdown();
    }
    // Nothing of it stayed in the file.
    backend.restart();
    EXPECT_FALSE(backend::User::currentUser().has_value());
}

// The session is signed in while the file is writable, then the file is made unwritable. After the
// restart the session is restored, log-out still ends it, and a later sign-in works in memory.
TEST(StoreOpeningTest, ALogOutEndsTheSessionWhateverTheFileAllows)
{
    struct Case {
        const char* name;
        // shared_ptr<void> holds either restriction and runs the right destructor, lifting it at
        // the end of the scope.
        std::function<std::shared_ptr<void>(const QString& path)> unwritable;
    };
    const std::vector<Case> cases = {
        {"read-only file", [](const QString& path) { return std::make_shared<ReadOnlyFile>(path); }},
        {"full disk", [](const QString&) { return std::make_shared<LimitedDisk>(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryBackend backend;
        fillAndClose(backend);
        signInAndRead();
        Client::shutdown();
        {
            const auto unwritable = c.unwritable(Client::databasePath());
            backend.restart();
            ASSERT_TRUE(backend::User::currentUser().has_value());
            backend::User::logOut();
            EXPECT_FALSE(backend::User::currentUser().has_value());
            // A log-in afterwards takes the session again, in memory.
            signInAndRead();
            Client::shutdown();
        }
        backend.restart();
    }
}

// The folder is made read-only, and open must name the file and the folder to allow writing. Once
// the folder is writable again, the open succeeds.
TEST(StoreOpeningTest, AStoreInAFolderThatCannotBeWrittenSaysWhatToAllow)
{
    // Permissions do not stop the superuser; only the immutable flag, which only the superuser can set.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the immutable flag";
    TemporaryBackend backend;
    fillAndClose(backend);
    const QString path = Client::databasePath();
    const QString folder = QFileInfo(path).absolutePath();
    Client::shutdown();
    {
        ReadOnlyFile readOnly(folder);
        ASSERT_TRUE(readOnly.isReadOnly());
        backend.restart();
        const auto error = Store::open();
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->message().contains("allow writing to the file " + path + " and to its folder " + folder))
            << error->message().toStdString();
        Client::shutdown();
    }
    backend.restart();
    EXPECT_FALSE(Store::open().has_value());
}
