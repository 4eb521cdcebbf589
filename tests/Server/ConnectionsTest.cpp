#include "Server/ServerFixture.h"

#include <QTcpSocket>

namespace {

constexpr int waitMs = 20000;

class ConnectionsTest : public ServerFixture {
protected:
    // A connection of the test's own, to write requests on byte for byte.
    std::unique_ptr<QTcpSocket> connect()
    {
        const QUrl server(qEnvironmentVariable("TOVRA_TEST_BACKEND_URL"));
        auto socket = std::make_unique<QTcpSocket>();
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
            const qsizetype end = received.indexOf("\r\n\r\n");
            const qsizetype lengthAt = received.toLower().indexOf("content-length:");
            if (end >= 0 && lengthAt >= 0 && lengthAt < end) {
                const qsizetype lineEnd = received.indexOf("\r\n", lengthAt);
                const qsizetype length = received.mid(lengthAt + 15, lineEnd - lengthAt - 15).trimmed().toLongLong();
                if (received.size() >= end + 4 + length) {
                    result.append({received.left(received.indexOf("\r\n")), received.mid(end + 4, length)});
                    received.remove(0, end + 4 + length);
                    continue;
                }
            }
            if (!socket.waitForReadyRead(waitMs))
                break;
            received += socket.readAll();
        }
        return result;
    }

    static bool closedByServer(QTcpSocket& socket)
    {
        return socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(waitMs);
    }
};

}  // namespace

TEST_F(ConnectionsTest, PipelinedRequestsAreAnsweredInTheirOrder)
{
    const QString className = uniqueName("Piped");
    for (int i = 0; i < 50; ++i)
        create(className, {{"n", QString::number(i)}});
    const QByteArray slowFind = request("POST", "/v1/classes/" + className.toLatin1() + "/find", R"({"order": "n"})");
    auto socket = connect();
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
    const QByteArray smuggled = values + request("POST", path, values);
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto socket = connect();
        socket->write(request("POST", path, c.body, "HTTP/1.1", c.headers));
        const auto got = answers(*socket, 2);
        ASSERT_EQ(got.size(), 1) << "one refusal, and nothing for what followed";
        EXPECT_TRUE(got[0].first.contains("400")) << got[0].first.toStdString();
        EXPECT_TRUE(got[0].second.contains("\"code\":107"));
        EXPECT_TRUE(closedByServer(*socket));
    }
    EXPECT_TRUE(find(className).isEmpty());
}
