/*
 * Builds HTTP/1.1 requests by hand and reads answers straight off a blocking socket. send and
 * sendPart go through connected, which keeps the stored socket while it reports connected and
 * otherwise opens a new one through connection. request writes the request line, Host,
 * Content-Length and the caller's headers in that order. An answer is read until its header block
 * and Content-Length body bytes have arrived or the deadline passes. A Connection: close answer, a
 * timeout or a broken answer drops the stored socket so the next call reconnects, while
 * sendAndHangUp uses a socket of its own and leaves the stored one alone.
 */
#include "Support/RawHttpClient.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

// One limit of 30 seconds is used for connecting, for the TLS handshake and for a whole answer.
constexpr int timeLimitMilliseconds = 30000;

}  // namespace

QJsonObject RawHttpClient::Response::json() const
{
    return QJsonDocument::fromJson(body).object();
}

int RawHttpClient::Response::errorCode() const
{
    return json().value("error").toObject().value("code").toInt();
}

RawHttpClient::RawHttpClient(const QUrl& server, const QList<QSslCertificate>& trusted)
    : m_server(server)
    , m_trusted(trusted)
{
}

void RawHttpClient::setLocalAddress(const QHostAddress& address)
{
    m_localAddress = address;
    // Drops the kept connection so that the next request opens a socket bound to the new address.
    m_socket.reset();
}

std::unique_ptr<QTcpSocket> RawHttpClient::connection() const
{
    // Any scheme but https goes over plain TCP, bound first to the chosen local address when one
    // is set; a failed bind or connect gives null.
    if (m_server.scheme() != QLatin1String("https")) {
        auto socket = std::make_unique<QTcpSocket>();
        if (!m_localAddress.isNull() && !socket->bind(m_localAddress))
            return nullptr;
        socket->connectToHost(m_server.host(), quint16(m_server.port()));
        return socket->waitForConnected(timeLimitMilliseconds) ? std::move(socket) : nullptr;
    }
    auto socket = std::make_unique<QSslSocket>();
    QSslConfiguration configuration = socket->sslConfiguration();
    // The given certificates become the configuration's only authorities, so a test server's own
    // certificate verifies.
    configuration.setCaCertificates(m_trusted);
    socket->setSslConfiguration(configuration);
    socket->connectToHostEncrypted(m_server.host(), quint16(m_server.port()));
    return socket->waitForEncrypted(timeLimitMilliseconds) ? std::move(socket) : nullptr;
}

QByteArray RawHttpClient::request(const QByteArray& method, const QByteArray& path, qint64 declaredLength,
                                  const QByteArray& body, const Headers& headers) const
{
    // Content-Length carries the declared length, not the body's size, so sendPart can announce
    // more than it sends; e.g. POST /x with body ab and declared length 5 gives "POST /x
    // HTTP/1.1", Host, "Content-Length: 5", a blank line, then ab. Caller headers follow
    // unchecked, so a second Content-Length or Host goes out too.
    QByteArray text = method + ' ' + path + " HTTP/1.1\r\nHost: " + m_server.authority().toLatin1() +
                      "\r\nContent-Length: " + QByteArray::number(declaredLength) + "\r\n";
    for (const auto& [name, value] : headers)
        text += name + ": " + value + "\r\n";
    return text + "\r\n" + body;
}

RawHttpClient::~RawHttpClient() = default;

bool RawHttpClient::connected()
{
    // The stored socket is reused only while it still reports connected; one the server closed is
    // replaced.
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        return true;
    m_socket = connection();
    return m_socket != nullptr;
}

RawHttpClient::Response RawHttpClient::send(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                                            const Headers& headers)
{
    return sendPart(method, path, body.size(), body, headers);
}

RawHttpClient::Response RawHttpClient::sendPart(const QByteArray& method, const QByteArray& path, qint64 declaredLength,
                                                const QByteArray& part, const Headers& headers)
{
    // The deadline spans the whole read loop, so many short waits together still stop at 30
    // seconds.
    QDeadlineTimer deadline(timeLimitMilliseconds);
    if (!connected())
        return {};
    m_socket->write(request(method, path, declaredLength, part, headers));
    QByteArray received;
    qsizetype headerEnd = -1;
    qsizetype length = -1;
    bool closing = false;
    Response response;
    while (!deadline.hasExpired()) {
        // Waits only when nothing is buffered, and never longer than what is left of the deadline;
        // a timeout or a closed socket ends the loop.
        if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(int(deadline.remainingTime())))
            break;
        received += m_socket->readAll();
        // The header block is parsed once, as soon as the blank line arrives; headerEnd then stays
        // fixed while body bytes keep coming.
        if (headerEnd < 0 && (headerEnd = received.indexOf("\r\n\r\n")) >= 0) {
            const QList<QByteArray> lines = received.left(headerEnd).split('\n');
            // The status is the second space-separated field of the first line, 404 from "HTTP/1.1
            // 404 Not Found"; a line with no such field gives 0.
            response.status = lines.value(0).split(' ').value(1).toInt();
            for (const QByteArray& line : lines) {
                const QByteArray header = line.toLower();
                if (header.startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
                closing = closing || (header.startsWith("connection:") && header.contains("close"));
            }
        }
        // Complete once the header, the 4 bytes of the blank line and length body bytes are in:
        // headerEnd 40 with length 10 needs 54 bytes. An answer without Content-Length never
        // completes and runs out the deadline.
        if (headerEnd >= 0 && length >= 0 && received.size() >= headerEnd + 4 + length) {
            response.body = received.mid(headerEnd + 4, length);
            // The server closes after this answer, so the socket is dropped now and the next send
            // reconnects.
            if (closing)
                m_socket.reset();
            return response;
        }
    }
    // A broken or late answer leaves the connection in an unknown state: the next request opens another.
    m_socket.reset();
    return {};
}

void RawHttpClient::sendAndHangUp(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                                  const Headers& headers) const
{
    const auto socket = connection();
    if (!socket)
        return;
    socket->write(request(method, path, body.size(), body, headers));
    // Waits for the bytes to leave, then aborts at once, discarding any answer; the stored socket
    // is not involved.
    socket->waitForBytesWritten(timeLimitMilliseconds);
    socket->abort();
}
