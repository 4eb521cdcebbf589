/*
 * Tests the backend Client: configuration, where the embedded database file lives, and how
 * failures are reported. ClientTest runs each case once per engine from
 * BackendEngineTest::engines() and signs in on the server before each one; the EmbeddedClientTest
 * cases build their own TemporaryBackend. The helpers saveAndWait and countThings turn background
 * and synchronous calls into plain results for the checks.
 */
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/User.h"

#include "Support/BackendEngineTest.h"
#include "Support/TemporaryBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using backend::Client;
using backend::Error;
using backend::Object;
using backend::Query;
using backend::Value;

namespace {

// Starts a background save, blocks until background work is done, and returns the error the
// completion reported. If the completion never ran, no error is returned either.
std::optional<Error> saveAndWait(Object object)
{
    std::optional<Error> result;
    object.saveInBackground([&result](bool, const std::optional<Error>& error) { result = error; });
    EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork());
    return result;
}

// Runs a synchronous query on the class and returns the number of objects found, or -1 when the
// query reported an error, so an empty store (0) and a failing one are told apart.
int countThings(const QString& className = "Thing")
{
    std::optional<Error> error;
    const int count = int(Query(className).findObjects(error).size());
    return error ? -1 : count;
}

class ClientTest : public BackendEngineTest {
protected:
    void SetUp() override
    {
        BackendEngineTest::SetUp();
        signInOnServer();
    }
};

}  // namespace

// Each TEST_P below runs once per engine, and the engine name labels each instance.
INSTANTIATE_TEST_SUITE_P(Engines, ClientTest, ::testing::ValuesIn(BackendEngineTest::engines()),
                         BackendEngineTest::engineName);

TEST(EmbeddedClientTest, ConfigurationPicksAFileInTheDataFolder)
{
    TemporaryBackend backend;
    EXPECT_TRUE(Client::isLocalDatastoreEnabled());
    EXPECT_TRUE(Client::isConfigured());
    const QString path = Client::databasePath();
    // The path lies in a subfolder under the folder's data path and does not contain the
    // application id.
    EXPECT_TRUE(path.startsWith(backend.folder().dataPath() + "/Tovra/TovraTests/"));
    EXPECT_FALSE(path.contains(TOVRA_APPLICATION_ID));
    EXPECT_FALSE(QFile::exists(path));  // made on first use
    // Counting is the first use, so the file exists afterwards, and a count of 0 shows the new
    // store is empty.
    EXPECT_EQ(countThings(), 0);
    EXPECT_TRUE(QFile::exists(path));

    Client::setApplicationId("another application", TOVRA_CLIENT_KEY);
    // A different application id gives a different database path.
    EXPECT_NE(Client::databasePath(), path);
}

TEST_P(ClientTest, WithoutConfigurationEveryOperationFails)
{
    // Once shut down, no configuration remains: queries give -1, saves fail with NotConfigured,
    // and there is no current user.
    Client::shutdown();
    EXPECT_FALSE(Client::isConfigured());
    EXPECT_FALSE(Client::isLocalDatastoreEnabled());
    EXPECT_EQ(countThings(), -1);
    const auto error = saveAndWait(Object("Thing"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), Error::Code::NotConfigured);
    EXPECT_FALSE(backend::User::currentUser().has_value());
    // Restarting returns the backend to a configured state before the case ends.
    backend.restart();
}

TEST_P(ClientTest, DataWrittenBeforeARestartIsFoundAfterIt)
{
    Object object(name("Thing"));
    object.setValue("when", QDateTime::fromMSecsSinceEpoch(1234));
    object.saveInBackground();  // no completion: the restart still lets it finish
    backend.restart();
    std::optional<Error> error;
    const QList<Object> found = Query(name("Thing")).findObjects(error);
    ASSERT_EQ(found.size(), 1);
    // The date keeps its milliseconds across the restart.
    EXPECT_EQ(found[0].value("when"), Value(QDateTime::fromMSecsSinceEpoch(1234)));
}

TEST_P(ClientTest, AWrongClientKeyIsRefusedAndTheStoreIsKept)
{
    // A first save with the right key succeeds, so one object is stored before the key changes.
    ASSERT_FALSE(saveAndWait(Object(name("Thing"))).has_value());
    // Only the client key changes; after this, both queries and saves fail with InvalidClientKey.
    Client::setApplicationId(TOVRA_APPLICATION_ID, "not the key");
    std::optional<Error> error;
    EXPECT_TRUE(Query(name("Thing")).findObjects(error).isEmpty());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), Error::Code::InvalidClientKey);
    const auto saveError = saveAndWait(Object(name("Thing")));
    ASSERT_TRUE(saveError.has_value());
    EXPECT_EQ(saveError->code(), Error::Code::InvalidClientKey);
    backend.restart();
    // After restarting with the right key, exactly the one earlier object is found, so a refused
    // key neither cleared nor added to the store.
    EXPECT_EQ(countThings(name("Thing")), 1);
}

TEST(EmbeddedClientTest, ACorruptFileGivesErrorsAndIsLeftAsItWas)
{
    TemporaryBackend backend;
    const QString path = Client::databasePath();
    // The folder and file are made before the client opens them, and the file is filled with text
    // that is not a database. The braces close the file before the client uses it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray garbage = QByteArray("this is not a database ").repeated(200);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    EXPECT_EQ(countThings(), -1);
    const auto saveError = saveAndWait(Object("Thing"));
    EXPECT_TRUE(saveError.has_value());
    std::optional<Error> error;
    EXPECT_FALSE(backend::User::logIn("1", "pw", error).has_value());
    EXPECT_TRUE(error.has_value());
    EXPECT_FALSE(backend::User::currentUser().has_value());
    // The flag starts true, so only a completion that delivers no object makes it false.
    bool fetched = true;
    Query("Thing").getObjectInBackground("x", [&](const std::optional<Object>& object, const std::optional<Error>&) {
        fetched = object.has_value();
    });
    EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork());
    EXPECT_FALSE(fetched);
    backend.restart();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes are unchanged after the restart, so the client neither overwrote nor
    // repaired it.
    EXPECT_EQ(file.readAll(), garbage);
}
