/*
 * Tests the remote engine against bad addresses, a closed port, and a canned HTTP server that
 * records each request and answers with the status and body it was last given. findError and save
 * drive one find and one background save and return their errors. The tests check which addresses
 * are accepted and that unreachable, silent or misunderstood servers give errors and leave no
 * object id or session behind. They also check the headers each request carries, how a busy answer
 * stops requests until a retry step, that one step waits for a hung server only once, and the
 * revision sent with a save.
 */
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Engine.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/Step.h"
#include "Platform/Backend/User.h"

#include "Support/CannedHttpServer.h"
#include "Support/ShortStepDeadline.h"
#include "Support/TemporaryBackend.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using backend::Client;
using backend::Error;
using backend::Object;
using backend::Query;
using backend::User;

namespace {

// A 64-character session token, so the tests can match the exact bearer header.
const QByteArray token = QByteArray("0123456789abcdef").repeated(4);

// Runs one find on "Thing" and expects no objects whatever happens; returns the error, which may
// be empty.
std::optional<Error> findError()
{
    std::optional<Error> error;
    EXPECT_TRUE(Query("Thing").findObjects(error).isEmpty());
    return error;
}

// What a background save reported, and whether its callback ran on the application's main thread.
struct Saved {
    std::optional<Error> error;
    bool onMainThread = false;
};

Saved save(Object object)
{
    Saved saved;
    // Captures saved by reference; this is valid only because save waits for background work
    // before it returns.
    object.saveInBackground([&saved](bool, const std::optional<Error>& error) {
        saved = {error, QThread::currentThread() == QCoreApplication::instance()->thread()};
    });
    EXPECT_TRUE(TemporaryBackend::waitForBackgroundWork(30000));
    return saved;
}

// A loopback port that nobody listens on.
QUrl closedPort()
{
    // Binds a free loopback port, notes it, and closes it, so nothing listens there afterwards.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

}  // namespace

TEST(RemoteEngineTest, OnlyHttpAddressesWithAHostChooseAServer)
{
    TemporaryBackend backend;
    // Refused in turn: a non-HTTP scheme, http without a host, no scheme, a file URL, a query
    // string and a fragment. Each refusal leaves the address empty.
    for (const char* address : {"ftp://example.org", "http://", "example.org", "file:///tmp/x", "http://h/?a=1",
                                "http://h/#top"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(Client::setBackendAddress(QUrl(address)));
        EXPECT_TRUE(Client::backendAddress().isEmpty());
    }
    // Accepted and kept exactly as given, port and path included.
    for (const char* address : {"http://127.0.0.1:8080", "https://tovra.example.org/base/"}) {
        SCOPED_TRACE(address);
        EXPECT_TRUE(Client::setBackendAddress(QUrl(address)));
        EXPECT_EQ(Client::backendAddress(), QUrl(address));
    }
    Client::setApplicationId(TOVRA_APPLICATION_ID, TOVRA_CLIENT_KEY);
    EXPECT_TRUE(Client::isConfigured());
    // With a server address chosen there is no local database file.
    EXPECT_TRUE(Client::databasePath().isEmpty());
}

TEST(RemoteEngineTest, AServerThatCannotBeReachedGivesStoreUnavailableEverywhere)
{
    TemporaryBackend backend(closedPort());
    const auto find = findError();
    ASSERT_TRUE(find.has_value());
    EXPECT_EQ(find->code(), Error::Code::StoreUnavailable);

    const Saved saved = save(Object("Thing"));
    ASSERT_TRUE(saved.error.has_value());
    EXPECT_EQ(saved.error->code(), Error::Code::StoreUnavailable);
    // The failure callback still runs on the main thread.
    EXPECT_TRUE(saved.onMainThread);

    std::optional<Error> fetchError;
    Query("Thing").getObjectInBackground("abcdefghij0123", [&](const std::optional<Object>&,
                                                               const std::optional<Error>& error) { fetchError = error; });
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    ASSERT_TRUE(fetchError.has_value());
    EXPECT_EQ(fetchError->code(), Error::Code::StoreUnavailable);

    std::optional<Error> error;
    // Log-in and sign-up fail with the same code, and no user is left signed in.
    EXPECT_FALSE(User::logIn("5551234", "pw", error).has_value());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), Error::Code::StoreUnavailable);
    User user;
    user.setUsername("5551234");
    user.setPassword("pw");
    EXPECT_FALSE(user.signUp(error));
    EXPECT_EQ(error->code(), Error::Code::StoreUnavailable);
    EXPECT_FALSE(User::currentUser().has_value());
    User::logOut();
}

TEST(RemoteEngineTest, AnswersThatAreNotUnderstoodAreErrorsAndLeaveNothingBehind)
{
    CannedHttpServer server;
    TemporaryBackend backend(server.address());
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        Error::Code code;
    };
    // Bodies that are not understood, and error codes the client does not know, all become
    // StoreUnavailable. Only the known codes 2, 102 map to their own errors.
    const std::vector<Case> finds = {
        {"not JSON", 200, "<html>hello</html>", Error::Code::StoreUnavailable},
        {"results not a list", 200, R"({"results": 5})", Error::Code::StoreUnavailable},
        {"a value of no known kind", 200, R"({"results": [{"objectId": "abcdefghij", "values": {"a": true}}]})",
         Error::Code::StoreUnavailable},
        {"an identifier of the wrong shape", 200, R"({"results": [{"objectId": "../../x", "values": {}}]})",
         Error::Code::StoreUnavailable},
        {"a failure without an error", 500, "Internal Server Error", Error::Code::StoreUnavailable},
        {"a code the client does not know", 418, R"({"error": {"code": 999, "message": "teapot"}})",
         Error::Code::StoreUnavailable},
        {"a code it knows", 401, R"({"error": {"code": 2, "message": "wrong key"}})", Error::Code::InvalidClientKey},
        {"an invalid find", 400, R"({"error": {"code": 102, "message": "too many"}})", Error::Code::InvalidQuery},
    };
    for (const Case& c : finds) {
        SCOPED_TRACE(c.name);
        // Sets the canned answer before each find, so each case gets its own response.
        server.answer(c.status, c.body);
        const auto error = findError();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), c.code);
    }

    // An object id holding a slash is refused, and the object gets no id from it.
    server.answer(201, R"({"objectId": "a/b"})");
    Object object("Thing");
    EXPECT_TRUE(save(object).error.has_value());
    EXPECT_FALSE(object.objectId().has_value());

    // A token that could carry more than a token is not kept.
    server.answer(200, R"({"userId": "u1", "username": "5551234", "sessionToken": "abc\r\nX-Other: 1"})");
    std::optional<Error> error;
    EXPECT_FALSE(User::logIn("5551234", "pw", error).has_value());
    EXPECT_EQ(error->code(), Error::Code::StoreUnavailable);
    // Counted before currentUser, to show that currentUser sends no request.
    const qsizetype asked = server.requests().size();
    EXPECT_FALSE(User::currentUser().has_value());
    EXPECT_EQ(server.requests().size(), asked);  // nobody signed in: the server is not asked
}

TEST(RemoteEngineTest, RequestsCarryTheKeysAndTheSignedInUserIsTheSessionHeld)
{
    CannedHttpServer server;
    TemporaryBackend backend(server.address());
    // One answer that serves as a log-in and as the current user.
    server.answer(200, R"({"userId": "u1", "username": "5551234", "sessionToken": ")" + token + R"("})");
    bool eventsRan = false;
    // Queued on the main event loop; it may run only when events are processed, not during the
    // blocking calls.
    QTimer::singleShot(0, [&eventsRan] { eventsRan = true; });
    std::optional<Error> error;
    ASSERT_TRUE(User::logIn("5551234", "pw", error).has_value());
    ASSERT_TRUE(User::currentUser().has_value());
    EXPECT_EQ(User::currentUser()->username(), "5551234");
    EXPECT_FALSE(eventsRan);  // the calls block without running the main thread's events
    User::logOut();
    EXPECT_FALSE(User::currentUser().has_value());
    QCoreApplication::processEvents();
    EXPECT_TRUE(eventsRan);

    const QList<QByteArray> requests = server.requests();
    // Only log-in and log-out reached the server; currentUser sent no request.
    ASSERT_EQ(requests.size(), 2);
    const QByteArray bearer = "Authorization: Bearer " + token;
    struct Expected {
        QByteArray line;
        bool withSession;
    };
    // The log-in goes without a bearer header, and the log-out carries the session token.
    const std::vector<Expected> expected = {{"POST /v1/login ", false}, {"POST /v1/logout ", true}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(requests[i].startsWith(expected[i].line));
        // Matched up to CRLF, so the whole header value must be equal, not just its start.
        EXPECT_TRUE(requests[i].contains("X-Tovra-Application-Id: " TOVRA_APPLICATION_ID "\r\n"));
        EXPECT_TRUE(requests[i].contains("X-Tovra-Client-Key: " TOVRA_CLIENT_KEY "\r\n"));
        EXPECT_EQ(requests[i].contains(bearer), expected[i].withSession);
    }
    EXPECT_TRUE(requests[0].contains(R"("password":"pw")"));
}

TEST(RemoteEngineTest, AServerThatNeverAnswersGivesAnErrorOnceTheTimeIsUp)
{
    // Shortens the step's wait while it lives, so the silent server times out quickly.
    const ShortStepDeadline deadline;
    CannedHttpServer server;
    server.staySilent();
    TemporaryBackend backend(server.address());
    const auto error = findError();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), Error::Code::StoreUnavailable);
}

TEST(RemoteEngineTest, AFailureToReachTheServerKeepsTheSessionAndARefusedTokenEndsIt)
{
    CannedHttpServer server;
    TemporaryBackend backend(server.address());
    server.answer(200, R"({"userId": "u1", "username": "5551234", "sessionToken": ")" + token + R"("})");
    std::optional<Error> error;
    ASSERT_TRUE(User::logIn("5551234", "pw", error).has_value());

    // 503 with code 155 maps to ServerBusy, and the session stays.
    server.answer(503, R"({"error": {"code": 155, "message": "busy"}})");
    EXPECT_EQ(findError()->code(), Error::Code::ServerBusy);
    EXPECT_TRUE(User::currentUser().has_value());
    // Until a retry gets through, the calls fail at once without asking the server.
    const qsizetype asked = server.requests().size();
    EXPECT_EQ(findError()->code(), Error::Code::StoreUnavailable);
    EXPECT_EQ(server.requests().size(), asked);
    // The busy answer marked the engine unreachable.
    EXPECT_FALSE(Client::engine()->isReachable());
    EXPECT_TRUE(User::currentUser().has_value());

    server.answer(401, R"({"error": {"code": 209, "message": "Invalid session token."}})");
    {
        // A Retry step lets the next find reach the server. The 401 with code 209 ends the session
        // and marks the engine reachable again.
        const backend::Step retry(backend::Step::Kind::Retry);
        EXPECT_EQ(findError()->code(), Error::Code::InvalidSessionToken);
    }
    EXPECT_TRUE(Client::engine()->isReachable());
    EXPECT_FALSE(User::currentUser().has_value());
}

TEST(RemoteEngineTest, OneStepWaitsForAHungServerOnceAndTheCallsAfterItFailAtOnce)
{
    const ShortStepDeadline deadline;
    CannedHttpServer server;
    server.staySilent();
    TemporaryBackend backend(server.address());
    {
        // Within one step, the log-in waits for the silent server until the deadline. The finds
        // after it fail without sending a request.
        const backend::Step step;
        std::optional<Error> error;
        EXPECT_FALSE(User::logIn("5551234", "pw", error).has_value());
        EXPECT_EQ(error->code(), Error::Code::StoreUnavailable);
        for (int find = 0; find < 3; ++find)
            EXPECT_EQ(findError()->code(), Error::Code::StoreUnavailable);
    }
    {
        // A new step also fails at once, without asking the server again.
        const backend::Step nextStep;
        EXPECT_EQ(findError()->code(), Error::Code::StoreUnavailable);
    }
    // Only the first log-in reached the server.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(RemoteEngineTest, ASaveNamesTheRevisionItReadAndTakesTheNewOne)
{
    CannedHttpServer server;
    TemporaryBackend backend(server.address());
    // One answer that serves as the stored object and as the answer to the replace.
    server.answer(200, R"({"objectId": "abcdefghij", "revision": 7, "values": {"a": "x"}})");
    std::optional<Object> fetched;
    Query("Thing").getObjectInBackground("abcdefghij", [&](const std::optional<Object>& object, const std::optional<Error>&) {
        fetched = object;
    });
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->revision(), 7);
    fetched->setValue("a", "y");
    EXPECT_FALSE(save(*fetched).error.has_value());
    const QList<QByteArray> requests = server.requests();
    // The replace is the third request recorded.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[2].startsWith("PUT /v1/classes/Thing/abcdefghij "));
    // The body names revision 7, the one the fetch read.
    EXPECT_TRUE(requests[2].contains(R"("revision":7)"));

    // 409 with code 120 maps to RevisionConflict.
    server.answer(409, R"({"error": {"code": 120, "message": "changed meanwhile"}})");
    const Saved conflict = save(*fetched);
    ASSERT_TRUE(conflict.error.has_value());
    EXPECT_EQ(conflict.error->code(), Error::Code::RevisionConflict);
}
