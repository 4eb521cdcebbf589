/*
 * Checks that while the database is stopped the server answers a find, a create and a login with
 * 503 and error code 100, without naming the database host, and that it serves normally once the
 * database is back. An external program, named by an environment variable, stops and starts the
 * database.
 */
#include "Server/ServerFixture.h"

#include <QProcess>

using DatabaseRestartTest = ServerFixture;

namespace {

// Stops or starts the database under the running server (scripts/test gives the way).
int database(const QString& action)
{
    // QProcess::execute gives the program's exit code, or a negative value if it cannot start or
    // crashes, so only zero means the action worked.
    return QProcess::execute(qEnvironmentVariable("TOVRA_TEST_DATABASE_CONTROL"), {action});
}

}  // namespace

TEST_F(DatabaseRestartTest, RequestsGet503WhileTheDatabaseIsDownAndTheServerServesOnceItIsBack)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOVRA_TEST_DATABASE_CONTROL"));
    const QString className = uniqueName("Restart");
    create(className, {{"name", "before"}});
    // Connections on several workers, so that each finds its connection gone afterwards.
    for (int i = 0; i < 16; ++i)
        find(className);

    ASSERT_EQ(database("stop"), 0);
    const RawHttpClient::Response down[] = {
        call("POST", "/v1/classes/" + className.toLatin1() + "/find", QByteArray("{}")),
        call("POST", "/v1/classes/" + className.toLatin1(), QJsonObject{{"values", QJsonObject{{"name", "lost"}}}}),
        call("POST", "/v1/login", QJsonObject{{"username", "5551234"}, {"password", TOVRA_ACCOUNT_PASSWORD}}),
    };
    // The restart's result is asserted only after the responses are checked, so those checks still
    // run when the restart fails.
    const int started = database("start");
    for (const auto& response : down) {
        EXPECT_EQ(response.status, 503);
        EXPECT_EQ(response.errorCode(), 100);
        EXPECT_FALSE(response.body.contains("host=")) << "the answer tells nothing of the database's address";
    }
    ASSERT_EQ(started, 0);

    for (int i = 0; i < 16; ++i)
        create(className, {{"name", "after"}});
    const QStringList names = texts(className, {}, "name");
    // One name from before the stop plus sixteen after the restart make 17, and the create sent
    // while the database was down must not be among them.
    EXPECT_EQ(names.size(), 17);
    EXPECT_EQ(names.value(0), "before");
    EXPECT_FALSE(names.contains("lost"));
}
