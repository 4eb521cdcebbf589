/*
 * Each test starts a server process of its own on the test database, with port 0, and reads its
 * merged output until it prints the address it listens on. Tests then talk to it with
 * RawHttpClient or raw sockets, and TearDown ends any process still running. The tests cover
 * serving HTTPS with a generated certificate without writing secrets to the output, and refusing
 * to start on an unusable certificate with exit code 2. They also cover closing idle and half-sent
 * connections, the per-address connection cap with eviction of the connection idle longest,
 * counting failed IPv6 log-ins by /64, and failure counts shared with the other server through the
 * database.
 */
#include "Server/ServerFixture.h"
#include "Support/RawHttpClient.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

// A tovra-server of the test's own on the test database, so that its options and its output can be looked at.
class ServerProcessTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test that called stop, or whose server exited, leaves it NotRunning, so only a running
        // server is terminated, with up to 10 s to finish.
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(10000);
        }
    }

    // Starts the server with the extra arguments; gives the address it listens on, or an empty URL.
    QUrl start(const QStringList& arguments)
    {
        // Merged so that the listening line is found on either stream and stop() returns
        // everything written.
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(TOVRA_SERVER_PROGRAM,
                     QStringList{"--database", qEnvironmentVariable("TOVRA_TEST_DATABASE_OPTIONS"), "--port", "0"} + arguments);
        static const QRegularExpression listening("listening on (\\S+)");
        QDeadlineTimer deadline(30000);
        // Reading stops when the process exits or the 30 s pass, giving an empty URL; the
        // certificate-refusal test relies on this. Output builds up across reads and is matched
        // whole each time, so a line split between reads is still found.
        while (!deadline.hasExpired() && server.waitForReadyRead(int(deadline.remainingTime()))) {
            output += server.readAll();
            const auto match = listening.match(QString::fromUtf8(output));
            if (match.hasMatch())
                return QUrl(match.captured(1));
        }
        return QUrl();
    }

    QByteArray stop()
    {
        server.terminate();
        server.waitForFinished(10000);
        // What start read plus what is left, so the secret check covers all the process wrote.
        return output + server.readAll();
    }

    static RawHttpClient::Headers clientHeaders()
    {
        return {{"X-Tovra-Application-Id", TOVRA_APPLICATION_ID}, {"X-Tovra-Client-Key", TOVRA_CLIENT_KEY}};
    }

    QProcess server;
    // Everything read from the server so far, cleared only by a test.
    QByteArray output;
};

}  // namespace

TEST_F(ServerProcessTest, ServesHttpsWithTheCertificateItIsGivenAndWritesNoSecret)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOVRA_TEST_DATABASE_OPTIONS")) << "run through scripts/test";
    QTemporaryDir folder;
    const QString certificate = folder.filePath("server.pem");
    const QString key = folder.filePath("server.key");
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0);
    const QUrl url = start({"--certificate", certificate, "--key", key});
    ASSERT_EQ(url.scheme(), "https") << output.toStdString();

    // The client trusts this certificate.
    RawHttpClient http(url, QSslCertificate::fromPath(certificate));
    const QByteArray username = "555" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    // The JSON is built by concatenating literals around the build's password.
    const auto signUp = http.send("POST", "/v1/users", R"({"username": ")" + username + R"(", "password": ")" TOVRA_ACCOUNT_PASSWORD R"("})",
                                  clientHeaders());
    ASSERT_EQ(signUp.status, 201) << signUp.body.toStdString();
    const QByteArray token = signUp.json().value("sessionToken").toString().toLatin1();
    EXPECT_EQ(http.send("GET", "/v1/users/me", {}, clientHeaders() + RawHttpClient::Headers{{"Authorization", "Bearer " + token}}).status,
              200);
    // A plain HTTP request to the same host and port must not get any HTTP status.
    EXPECT_EQ(RawHttpClient(QUrl("http://" + url.authority())).send("GET", "/v1/users/me", {}, clientHeaders()).status, 0)
        << "no plain HTTP on the HTTPS port";
    // The declared length is 1 GiB (1024³ bytes) and the data sent is 2 MiB of spaces, so a 413
    // arrives before the body would be complete.
    EXPECT_EQ(http.sendPart("POST", "/v1/classes/Huge", 1024 * 1024 * 1024, QByteArray(2 * 1024 * 1024, ' '), clientHeaders()).status,
              413)
        << "a huge request is refused early over HTTPS too";

    const QByteArray written = stop();
    // The client key, the application identifier and the session token must each be absent from
    // everything the server wrote.
    for (const QByteArray& secret : {QByteArray(TOVRA_CLIENT_KEY), QByteArray(TOVRA_APPLICATION_ID), token})
        EXPECT_FALSE(written.contains(secret)) << written.toStdString();
}

TEST_F(ServerProcessTest, RefusesToStartWithACertificateItCannotUse)
{
    QTemporaryDir folder;
    QFile junk(folder.filePath("junk.pem"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a certificate");
    junk.close();
    // Junk given as both certificate and key, then a certificate path that does not exist; each
    // must stop the server before it listens, with exit code 2.
    for (const QStringList& arguments : {QStringList{"--certificate", junk.fileName(), "--key", junk.fileName()},
                                         QStringList{"--certificate", folder.filePath("missing.pem")}}) {
        EXPECT_TRUE(start(arguments).isEmpty());
        server.waitForFinished(10000);
        EXPECT_EQ(server.exitCode(), 2) << output.toStdString();
        // Cleared so that the next case's message shows only its own output.
        output.clear();
    }
}

TEST_F(ServerProcessTest, IdleAndSlowConnectionsAreClosedAndOthersAreServed)
{
    const QUrl url = start({"--connection-timeout", "1"});
    ASSERT_FALSE(url.isEmpty()) << output.toStdString();
    const auto connection = [&url] {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(url.host(), quint16(url.port()));
        EXPECT_TRUE(socket->waitForConnected(10000));
        return socket;
    };
    // idle sends nothing, halfHeaders stops inside a header name, and halfBody sends 6 of the 100
    // body bytes it announces.
    auto idle = connection();
    auto halfHeaders = connection();
    auto halfBody = connection();
    // Written once the server has taken the connections in, so that it reads what arrives on them: it has when it
    // answers a caller who came after them.
    auto later = connection();
    later->write("GET /v1/nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(later->waitForReadyRead(10000));
    halfHeaders->write("POST /v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le");
    halfHeaders->flush();
    halfBody->write("POST /v1/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{\"user");
    halfBody->flush();
    auto answered = connection();
    answered->write("GET /v1/nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
    // answered gets one reply and then stays open without another request.
    ASSERT_TRUE(answered->waitForReadyRead(10000));
    // Answered in one go, then idle.
    auto pipelined = connection();
    // Three requests in one write, with no client headers, so each answer is a 401. Reading goes
    // on until three are seen or 10 s pass in silence.
    pipelined->write(QByteArray("GET /v1/nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").repeated(3));
    QByteArray pipelinedAnswers;
    while (pipelinedAnswers.count("HTTP/1.1 401") < 3 && pipelined->waitForReadyRead(10000))
        pipelinedAnswers += pipelined->readAll();
    EXPECT_EQ(pipelinedAnswers.count("HTTP/1.1 401"), 3);
    for (QTcpSocket* socket : {idle.get(), halfHeaders.get(), halfBody.get(), answered.get(), pipelined.get()}) {
        // Answers not yet read are discarded first.
        socket->readAll();
        // Each socket must be closed already or be closed by the server within 20 s.
        EXPECT_TRUE(socket->state() == QAbstractSocket::UnconnectedState || socket->waitForDisconnected(20000));
    }
    RawHttpClient http(url);
    // With client headers, a fresh connection is still served after the others were closed.
    EXPECT_EQ(http.send("GET", "/v1/nowhere", {}, clientHeaders()).status, 404) << "a new caller is served";
}

TEST_F(ServerProcessTest, ConnectionsAreCappedPerAddressAndTheIdleLongestMakesRoom)
{
    // Descriptors for 80 connections.
    server.setChildProcessModifier([] {
        // The modifier runs in the child before the program starts, so only the server gets the
        // limit of 160.
        const rlimit descriptors{160, 160};
        setrlimit(RLIMIT_NOFILE, &descriptors);
    });
    const QUrl url = start({});
    ASSERT_FALSE(url.isEmpty()) << output.toStdString();
    // A connection from the address that is answered, or nullptr when the server closes it.
    const auto served = [&url](const char* address) {
        auto socket = std::make_unique<QTcpSocket>();
        // Binding to a different loopback address makes the server see each group as a caller of
        // its own; all of 127/8 is loopback on Linux.
        EXPECT_TRUE(socket->bind(QHostAddress(QString::fromLatin1(address))));
        socket->connectToHost(url.host(), quint16(url.port()));
        EXPECT_TRUE(socket->waitForConnected(10000));
        socket->write("GET /v1/nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray answer;
        // Reads until the end of the headers followed by the start of a JSON body, or until 10 s
        // pass in silence.
        while (!answer.contains("\r\n\r\n{") && socket->waitForReadyRead(10000))
            answer += socket->readAll();
        // Only a 401 answer counts as served; a closed or silent connection gives nullptr.
        return answer.startsWith("HTTP/1.1 401") ? std::move(socket) : nullptr;
    };
    const auto stillServes = [](QTcpSocket& socket) {
        socket.write("GET /v1/nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        // An open connection must answer a second request.
        return socket.waitForReadyRead(10000) && socket.readAll().startsWith("HTTP/1.1 401");
    };

    std::vector<std::unique_ptr<QTcpSocket>> open;
    for (int i = 0; i < 64; ++i) {
        open.push_back(served("127.0.0.2"));
        ASSERT_TRUE(open.back()) << "connection " << i;
    }
    EXPECT_FALSE(served("127.0.0.2")) << "one more from the same address";
    for (int i = 0; i < 16; ++i) {
        open.push_back(served("127.0.0.3"));
        ASSERT_TRUE(open.back()) << "connection " << i << " from another address";
    }
    // The server is full: each newcomer closes the connection idle longest.
    for (const char* address : {"127.0.0.4", "127.0.0.5"})
        open.push_back(served(address));
    EXPECT_TRUE(open[80] && open[81]) << "newcomers are served";
    // open[0] and open[1] were answered first and have been idle longest, so they are the two
    // closed for the newcomers.
    for (int i : {0, 1}) {
        EXPECT_TRUE(open[i]->state() == QAbstractSocket::UnconnectedState || open[i]->waitForDisconnected(10000))
            << "connection " << i << " was idle longest";
    }
    // The connection next in line and the last one taken in are both left open.
    EXPECT_TRUE(stillServes(*open[2]));
    EXPECT_TRUE(stillServes(*open[79]));
}

TEST_F(ServerProcessTest, FailedLogInsOverIPv6CountForTheCallersSlash64)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOVRA_TEST_DATABASE_OPTIONS")) << "run through scripts/test";
    const QUrl url = start({"--listen", "::1"});
    ASSERT_FALSE(url.isEmpty()) << output.toStdString();
    // '::/64' is the /64 that ::1 falls in; COALESCE gives 0 when no row is there yet.
    const QString failures = "SELECT COALESCE(sum(failures), 0) FROM login_failures WHERE address = '::/64'";
    const int before = ServerFixture::sql(failures).toInt();
    RawHttpClient http(url);
    // The failure must add exactly one to the count for that /64.
    EXPECT_EQ(http.send("POST", "/v1/login", R"({"username": "5550001", "password": "guess"})", clientHeaders()).errorCode(), 203);
    EXPECT_EQ(ServerFixture::sql(failures).toInt(), before + 1);
}

TEST_F(ServerProcessTest, EveryServerOnTheDatabaseSharesTheCountsOfFailedLogIns)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOVRA_TEST_BACKEND_URL")) << "run through scripts/test";
    const QUrl url = start({});
    ASSERT_FALSE(url.isEmpty()) << output.toStdString();
    RawHttpClient mine(url);
    RawHttpClient shared(QUrl(qEnvironmentVariable("TOVRA_TEST_BACKEND_URL")));
    // Both clients call from one address that no other test uses, so every failure counted for it
    // comes from this loop.
    const QHostAddress stranger(ServerFixture::strangerAddress());
    mine.setLocalAddress(stranger);
    shared.setLocalAddress(stranger);
    const QByteArray wrong = R"({"username": "5550001", "password": "guess"})";
    // Even i go to the shared server and odd i to this one: 50 failures each, 100 in all.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ((i % 2 ? mine : shared).send("POST", "/v1/login", wrong, clientHeaders()).errorCode(), 203);
    EXPECT_EQ(mine.send("POST", "/v1/login", wrong, clientHeaders()).errorCode(), 203) << "this try takes the turn";
    EXPECT_EQ(shared.send("POST", "/v1/login", wrong, clientHeaders()).status, 503) << "on the other server too";
}
