#include "Support/RawHttpClient.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QTcpSocket>

namespace {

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

RawHttpClient::RawHttpClient(const QUrl& server)
    : m_server(server)
{
}

QByteArray RawHttpClient::request(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                                  const Headers& headers) const
{
    QByteArray text = method + ' ' + path + " HTTP/1.1\r\nHost: " + m_server.authority().toLatin1() +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const auto& [name, value] : headers)
        text += name + ": " + value + "\r\n";
    return text + "\r\n" + body;
}

RawHttpClient::~RawHttpClient() = default;

bool RawHttpClient::connected()
{
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        return true;
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(m_server.host(), quint16(m_server.port()));
    return m_socket->waitForConnected(timeLimitMilliseconds);
}

RawHttpClient::Response RawHttpClient::send(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                                            const Headers& headers)
{
    QDeadlineTimer deadline(timeLimitMilliseconds);
    if (!connected())
        return {};
    m_socket->write(request(method, path, body, headers));
    QByteArray received;
    qsizetype headerEnd = -1;
    qsizetype length = -1;
    Response response;
    while (!deadline.hasExpired()) {
        if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(int(deadline.remainingTime())))
            break;
        received += m_socket->readAll();
        if (headerEnd < 0 && (headerEnd = received.indexOf("\r\n\r\n")) >= 0) {
            const QList<QByteArray> lines = received.left(headerEnd).split('\n');
            response.status = lines.value(0).split(' ').value(1).toInt();
            for (const QByteArray& line : lines) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
        }
        if (headerEnd >= 0 && length >= 0 && received.size() >= headerEnd + 4 + length) {
            response.body = received.mid(headerEnd + 4, length);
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
    QTcpSocket socket;
    socket.connectToHost(m_server.host(), quint16(m_server.port()));
    if (!socket.waitForConnected(timeLimitMilliseconds))
        return;
    socket.write(request(method, path, body, headers));
    socket.waitForBytesWritten(timeLimitMilliseconds);
    socket.abort();
}
