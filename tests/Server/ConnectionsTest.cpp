/*
 * Exercises the server's HTTP connection handling over raw TCP sockets the test writes byte for
 * byte: pipelined requests and their order, when a connection is closed, refusal of bodies whose
 * length is uncertain, limits on body and header size, how the Authorization header is read, and
 * whether one caller's heavy finds hold up another's. connect opens a socket, request builds a
 * request with the fixture user's headers and a matching Content-Length, and answers cuts whole
 * responses off the stream by their Content-Length.
 */
#include "Server/ServerFixture.h"

#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Time allowed for each connect, read or close wait, in milliseconds.
constexpr int waitMs = 20000;

class ConnectionsTest : public ServerFixture {
protected:
    // A connection of the test's own, to write requests on byte for byte.
    std::unique_ptr<QTcpSocket> connect(const QHostAddress& from = QHostAddress())
    {
        const QUrl server(qEnvironmentVariable("TOVRA_TEST_BACKEND_URL"));
        auto socket = std::make_unique<QTcpSocket>();
        // Binding before connecting fixes the source address the server sees.
        if (!from.isNull())
            EXPECT_TRUE(socket->bind(from));
        socket->connectToHost(server.host(), quint16(server.port()));
        EXPECT_TRUE(socket->waitForConnected(waitMs));
        return socket;
    }

    QByteArray request(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                       const QByteArray& version = "HTTP/1.1", const QByteArray& extra = QByteArray()) const
    {
        QByteArray text = method + " " + path + " " + version + "\r\nHost: 127.0.0.1\r\n";
        for (const auto& [name, value] : user.headers())
            text += name + ": " + value + "\r\n";
        // A Content-Length matching the body is added unless extra brings its own, so cases can
        // send wrong or repeated lengths.
        if (!extra.contains("Content-Length"))
            text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return text + extra + "\r\n" + body;
    }

    // Reads answers until count have come whole; gives each one's status line and body.
    static QList<QPair<QByteArray, QByteArray>> answers(QTcpSocket& socket, int count)
    {
        QByteArray received;
        QList<QPair<QByteArray, QByteArray>> result;
        while (result.size() < count) {
            // An answer is taken only once its header block has ended, a Content-Length lies
            // inside that block and the whole body has arrived.
            const qsizetype end = received.indexOf("\r\n\r\n");
            const qsizetype lengthAt = received.toLower().indexOf("content-length:");
            if (end >= 0 && lengthAt >= 0 && lengthAt < end) {
                const qsizetype lineEnd = received.indexOf("\r\n", lengthAt);
                // 15 is the length of "content-length:", and the value runs to the end of that
                // line, e.g. "Content-Length: 42\r\n" gives 42.
                const qsizetype length = received.mid(lengthAt + 15, lineEnd - lengthAt - 15).trimmed().toLongLong();
                if (received.size() >= end + 4 + length) {
                    // The status line is the answer's first line; the whole answer is then dropped
                    // from received so the next search starts at the following one.
                    result.append({received.left(received.indexOf("\r\n")), received.mid(end + 4, length)});
                    received.remove(0, end + 4 + length);
                    continue;
                }
            }
            // A read timeout ends the loop early, so callers can get fewer answers than they asked
            // for, which the tests use to show that nothing more came.
            if (!socket.waitForReadyRead(waitMs))
                break;
            received += socket.readAll();
        }
        return result;
    }

    static bool closedByServer(QTcpSocket& socket)
    {
        // True if the socket is already closed or the server closes it within waitMs.
        return socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(waitMs);
    }
};

}  // namespace

TEST_F(ConnectionsTest, PipelinedRequestsAreAnsweredInTheirOrder)
{
    const QString className = uniqueName("Piped");
    // Fifty objects give the ordered find real work, so the cheaper requests behind it show
    // whether answers keep the order they were asked in.
    for (int i = 0; i < 50; ++i)
        create(className, {{"n", QString::number(i)}});
    const QByteArray slowFind = request("POST", "/v1/classes/" + className.toLatin1() + "/find", R"({"order": "n"})");
    auto socket = connect();
    // Four requests in one write: a find, the current user, an unknown route and the same find
    // again, whose answer must match the first one's.
    socket->write(slowFind + request("GET", "/v1/users/me", {}) + request("GET", "/v1/nowhere", {}) + slowFind);
    const auto got = answers(*socket, 4);
    ASSERT_EQ(got.size(), 4);
    EXPECT_TRUE(got[0].second.startsWith("{\"results\""));
    EXPECT_TRUE(got[1].second.contains(user.username.toLatin1()));
    EXPECT_TRUE(got[2].first.contains("404"));
    EXPECT_EQ(got[3].second, got[0].second);
}

TEST_F(ConnectionsTest, AnAnswerEndsTheConnectionWhenTheRequestAsksForIt)
{
    // HTTP/1.0 closes unless it asks to keep the connection alive; HTTP/1.1 stays open unless
    // Connection lists close, in any letter case and among other tokens.
    const struct {
        const char* name;
        QByteArray version;
        QByteArray headers;
        bool closes;
    } cases[] = {
        {"HTTP/1.0", "HTTP/1.0", "", true},
        {"HTTP/1.0 with keep-alive", "HTTP/1.0", "Connection: keep-alive\r\n", false},
        {"Connection: close", "HTTP/1.1", "Connection: close\r\n", true},
        {"Connection: Close among others", "HTTP/1.1", "Connection: TE, Close\r\n", true},
        {"HTTP/1.1", "HTTP/1.1", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto socket = connect();
        socket->write(request("GET", "/v1/users/me", {}, c.version, c.headers));
        const auto got = answers(*socket, 1);
        ASSERT_EQ(got.size(), 1);
        EXPECT_TRUE(got[0].first.contains("200")) << got[0].first.toStdString();
        if (c.closes) {
            EXPECT_TRUE(closedByServer(*socket));
        } else {
            // A second request on the same socket shows the connection was kept.
            socket->write(request("GET", "/v1/users/me", {}));
            EXPECT_EQ(answers(*socket, 1).size(), 1) << "the connection serves on";
        }
    }
}

TEST_F(ConnectionsTest, ABodyOfUncertainLengthIsRefusedAndStoresNothing)
{
    const QString className = uniqueName("Framed");
    const QByteArray path = "/v1/classes/" + className.toLatin1();
    const QByteArray values = R"({"values": {"t": "x"}})";
    // smuggled hides a second complete create inside the body, so a case framed with the wrong
    // length would store an extra object.
    const QByteArray smuggled = values + request("POST", path, values);
    // Every case leaves the body's length in doubt: two lengths, a non-number, a negative, chunked
    // with a length, a length after a bare line feed, the same length twice or a list of lengths.
    const struct {
        const char* name;
        QByteArray headers;
        QByteArray body;
    } cases[] = {
        {"two different lengths", "Content-Length: " + QByteArray::number(values.size()) + "\r\nContent-Length: " +
                                      QByteArray::number(smuggled.size()) + "\r\n", smuggled},
        {"a length that is not a number", "Content-Length: 2x\r\n", values},
        {"a negative length", "Content-Length: -1\r\n", values},
        {"chunked", "Content-Length: " + QByteArray::number(smuggled.size()) + "\r\nTransfer-Encoding: chunked\r\n", smuggled},
        {"a bare line feed hiding a second length",
         "X-Note: a\nContent-Length: " + QByteArray::number(smuggled.size()) + "\r\n", smuggled},
        {"the same length twice", "Content-Length: " + QByteArray::number(smuggled.size()) + "\r\nContent-Length: " +
                                      QByteArray::number(smuggled.size()) + "\r\n", smuggled},
        {"a list of lengths", "Content-Length: " + QByteArray::number(smuggled.size()) + ", " +
                                  QByteArray::number(smuggled.size()) + "\r\n", smuggled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto socket = connect();
        socket->write(request("POST", path, c.body, "HTTP/1.1", c.headers));
        // Asks for two answers and waits out the timeout; only the refusal may arrive.
        const auto got = answers(*socket, 2);
        ASSERT_EQ(got.size(), 1) << "one refusal, and nothing for what followed";
        EXPECT_TRUE(got[0].first.contains("400")) << got[0].first.toStdString();
        EXPECT_TRUE(got[0].second.contains("\"code\":107"));
        EXPECT_TRUE(closedByServer(*socket));
    }
    // Neither the body nor the hidden create stored anything.
    EXPECT_TRUE(find(className).isEmpty());
}

TEST_F(ConnectionsTest, RequestsOverTheLimitsAreRefusedInTheirPlaceAndStoreNothing)
{
    const QString className = uniqueName("Bounded");
    const QByteArray path = "/v1/classes/" + className.toLatin1();
    // The same create repeated; each one answered stores one object.
    const QByteArray create = request("POST", path, R"({"values": {"t": "x"}})");
    // A body announced at 1,500,000,000 bytes, 70 KB of filler headers and an empty request line
    // are refused with 413, 431 and 400.
    const struct {
        const char* name;
        QByteArray refused;
        QByteArray status;
    } cases[] = {
        {"a body announced far over the limit", request("POST", path, {}, "HTTP/1.1", "Content-Length: 1500000000\r\n"), "413"},
        {"70 KB of headers", request("POST", path, {}, "HTTP/1.1", "X-Filler: " + QByteArray(70 * 1024, 'a') + "\r\n"), "431"},
        {"a blank request", "\r\n\r\n", "400"},
    };
    int stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answers ahead keep their place; the refusal ends the connection and nothing after it is read.
        auto socket = connect();
        socket->write(create + create + create + c.refused + create);
        const auto got = answers(*socket, 5);
        ASSERT_EQ(got.size(), 4);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(got[i].first.contains("201")) << got[i].first.toStdString();
        EXPECT_TRUE(got[3].first.contains(c.status)) << got[3].first.toStdString();
        EXPECT_TRUE(closedByServer(*socket));
        // Each round adds exactly three objects, so after round n the class holds 3n and the
        // create after the refusal added nothing.
        stored += 3;
        EXPECT_EQ(find(className).size(), stored);
    }
}

TEST_F(ConnectionsTest, AConnectionAskedToCloseAfterPipelinedRequestsCloses)
{
    auto socket = connect();
    const QByteArray path = "/v1/classes/" + uniqueName("Closing").toLatin1() + "/find";
    const QByteArray find = request("POST", path, "{}");
    // The fourth request asks to close, so the fifth, sent in the same write, gets no answer.
    socket->write(find + find + find + request("POST", path, "{}", "HTTP/1.1", "Connection: close\r\n") + find);
    EXPECT_EQ(answers(*socket, 5).size(), 4);
    EXPECT_TRUE(closedByServer(*socket));
}

TEST_F(ConnectionsTest, TheSessionIsTakenFromOneAuthorizationInAnyLetterCase)
{
    // A second account, so that one case can send headers naming two different sessions.
    const Account other = signUp();
    // The scheme word and the header name match in any letter case, but two Authorization headers
    // are refused even when both carry the same token.
    const struct {
        const char* name;
        RawHttpClient::Headers authorization;
        int status;
    } cases[] = {
        {"Bearer", {{"Authorization", "Bearer " + user.token}}, 200},
        {"bearer", {{"Authorization", "bearer " + user.token}}, 200},
        {"BEARER", {{"authorization", "BEARER " + user.token}}, 200},
        {"the same session twice", {{"Authorization", "Bearer " + user.token}, {"Authorization", "Bearer " + user.token}}, 401},
        {"two sessions", {{"Authorization", "Bearer " + user.token}, {"authorization", "Bearer " + other.token}}, 401},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = call("GET", "/v1/users/me", {}, c.authorization);
        EXPECT_EQ(response.status, c.status) << response.body.toStdString();
        if (c.status == 200)
            EXPECT_EQ(response.json().value("username").toString(), user.username);
    }
}

TEST_F(ConnectionsTest, ACallersSlowWorkDoesNotHoldUpAnotherCaller)
{
    // quiet is a separate account whose one request goes over the test's own connection from the
    // default address.
    const Account quiet = signUp();
    const auto own = connect();
    // Finds of 5 MB each, far more than a caller may run at once, over connections of its own from an
    // address of its own.
    const QString className = uniqueName("Heavy");
    // Ten objects of 500 K characters each, so every find answers about 5 MB.
    for (int i = 0; i < 10; ++i)
        create(className, {{"t", QString(500 * 1024, QLatin1Char('a'))}});
    const QByteArray slowFind = request("POST", "/v1/classes/" + className.toLatin1() + "/find", "{}");
    constexpr int connections = 40;
    constexpr int perConnection = 1;
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    int answered = 0;
    for (int i = 0; i < connections; ++i) {
        slow.push_back(connect(QHostAddress("127.0.0.2")));
        QTcpSocket* socket = slow.back().get();
        // Answers counted by their status lines; a line cut between two reads is kept whole by the tail.
        auto tail = std::make_shared<QByteArray>();
        // Counts "HTTP/1.1 " in the new bytes plus the last 8 kept from before; 8 is one short of
        // the marker's 9 characters, so a marker split across reads is counted once and never
        // twice.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, tail, &answered] {
            const QByteArray seen = *tail + socket->readAll();
            answered += int(seen.count("HTTP/1.1 "));
            *tail = seen.right(8);
        });
        socket->write(slowFind.repeated(perConnection));
    }
    // Waits until the slow finds have begun answering, so the quiet request arrives while they are
    // under way.
    ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered > 0; }, waitMs));

    QByteArray quietAnswer;
    QObject::connect(own.get(), &QTcpSocket::readyRead, own.get(), [&own, &quietAnswer] { quietAnswer += own->readAll(); });
    // Built by hand with quiet's headers and no body, so it needs no Content-Length.
    QByteArray me = "GET /v1/users/me HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& [name, value] : quiet.headers())
        me += name + ": " + value + "\r\n";
    own->write(me + "\r\n");
    // The answer counts as arrived once its header block ends and a JSON body begins.
    ASSERT_TRUE(QTest::qWaitFor([&quietAnswer] { return quietAnswer.contains("\r\n\r\n{"); }, waitMs));
    const int answeredMeanwhile = answered;
    EXPECT_TRUE(quietAnswer.startsWith("HTTP/1.1 200")) << quietAnswer.left(200).toStdString();
    // At most half the slow finds, 20 of 40, may finish while the quiet request waits.
    EXPECT_LE(answeredMeanwhile, connections * perConnection / 2) << "the quiet caller waited behind the slow one's work";
    // Every slow find must still be answered in the end, within four times the usual wait.
    ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered == connections * perConnection; }, 4 * waitMs));
}
