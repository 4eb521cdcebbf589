#include "Server/ConnectionGuard.h"

#include "Server/ApiReply.h"
#include "Server/RequestChecks.h"

#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace server {

using backend::Error;

namespace {

const QByteArray endOfHeaders = "\r\n\r\n";

}  // namespace

ConnectionGuard::ConnectionGuard(QTcpServer* server, const Limits& limits)
    : QObject(server)
    , m_server(server)
    , m_limits(limits)
{
    // Accepted sockets wait as the server's children until the HTTP side takes them.
    connect(server, &QTcpServer::newConnection, this, &ConnectionGuard::watchNewConnections);
    connect(server, &QTcpServer::pendingConnectionAvailable, this, &ConnectionGuard::watchNewConnections);
}

void ConnectionGuard::watchNewConnections()
{
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        if (m_watched.contains(socket))
            continue;
        Watched& watched = m_watched[socket];
        watched.address = socket->peerAddress().toString();
        watched.timer = new QTimer(socket);
        watched.timer->setSingleShot(true);
        watched.timer->setInterval(m_limits.timeoutMs);
        connect(watched.timer, &QTimer::timeout, socket, &QTcpSocket::abort);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received(socket); });
        connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
        const int fromAddress = ++m_perAddress[watched.address];
        if (fromAddress > m_limits.perAddress || m_watched.size() > m_limits.inAll) {
            // Closed once the HTTP side has taken it, so that it also lets go of it.
            watched.refused = true;
            QMetaObject::invokeMethod(socket, &QTcpSocket::abort, Qt::QueuedConnection);
            continue;
        }
        watched.timer->start();
    }
}

void ConnectionGuard::forget(QTcpSocket* socket)
{
    const auto watched = m_watched.find(socket);
    if (watched == m_watched.end())
        return;
    if (--m_perAddress[watched->address] <= 0)
        m_perAddress.remove(watched->address);
    m_watched.erase(watched);
}

void ConnectionGuard::received(QTcpSocket* socket)
{
    const auto watched = m_watched.find(socket);
    if (watched == m_watched.end())
        return;
    if (watched->refused) {
        socket->readAll();  // nothing of it reaches the HTTP side
        return;
    }
    // Everything available is new: the HTTP side reads all of it after this.
    follow(socket, *watched, socket->peek(socket->bytesAvailable()));
}

bool ConnectionGuard::follow(QTcpSocket* socket, Watched& watched, const QByteArray& data)
{
    qsizetype at = 0;
    while (at < data.size()) {
        if (watched.bodyLeft > 0) {
            const qint64 taken = std::min<qint64>(watched.bodyLeft, data.size() - at);
            watched.bodyLeft -= taken;
            at += taken;
            watched.arriving = watched.bodyLeft > 0;
            if (!watched.arriving)
                watched.timer->stop();  // the whole request is in: the answer is the server's to give now
            continue;
        }
        if (!watched.arriving) {
            watched.arriving = true;
            if (watched.closeAfter.empty())
                watched.timer->start();  // the whole request must arrive within the time-out
        }
        const qsizetype before = watched.headers.size();
        watched.headers += data.mid(at);
        const qsizetype end = watched.headers.indexOf(endOfHeaders, std::max<qsizetype>(0, before - 3));
        if (end < 0) {
            if (watched.headers.size() > m_limits.maximumHeaders) {
                refuse(socket, 431, "Request Header Fields Too Large",
                       ApiReply::failure(Error(Error::Code::RequestTooLarge, QStringLiteral("The request's headers are over 64 KB."))).body());
                return false;
            }
            return true;
        }
        at += end + endOfHeaders.size() - before;
        watched.headers.truncate(end);
        if (!requestHeadersComplete(socket, watched))
            return false;
        watched.headers.clear();
        // A body still to come must arrive within the time-out too.
        watched.arriving = watched.bodyLeft > 0;
        if (!watched.arriving)
            watched.timer->stop();  // the whole request is in: the answer is the server's to give now
    }
    return true;
}

bool ConnectionGuard::requestHeadersComplete(QTcpSocket* socket, Watched& watched)
{
    QList<QByteArray> lines = watched.headers.split('\n');
    // Blank lines ahead of a request are allowed.
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    const QByteArray version = lines.value(0).trimmed().split(' ').last();
    QSet<QByteArray> lengths;
    bool encoded = false;
    QByteArray connection;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "content-length")
            lengths.insert(value);
        else if (name == "transfer-encoding")
            encoded = true;
        else if (name == "connection")
            connection += value.toLower() + ",";
    }
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,18}")));
    const QByteArray length = lengths.isEmpty() ? QByteArray("0") : *lengths.begin();
    if (lengths.size() > 1 || encoded || !digits.match(QString::fromLatin1(length)).hasMatch()) {
        refuse(socket, 400, "Bad Request",
               ApiReply::failure(Error(Error::Code::InvalidJson,
                                       QStringLiteral("A request gives its body's length in one Content-Length header.")))
                   .body());
        return false;
    }
    watched.bodyLeft = length.toLongLong();
    if (watched.bodyLeft > m_limits.maximumBody) {
        refuse(socket, 413, "Payload Too Large", ApiReply::failure(RequestChecks::tooLarge()).body());
        return false;
    }
    const bool close = version == "HTTP/1.0" ? !connection.contains("keep-alive") : connection.contains("close");
    watched.closeAfter.push_back(close);
    return true;
}

void ConnectionGuard::refuse(QTcpSocket* socket, int status, const QByteArray& reason, const QByteArray& body)
{
    m_watched[socket].refused = true;
    socket->readAll();  // nothing of it reaches the HTTP side
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " " + reason +
                  "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}

void ConnectionGuard::answered(QTcpSocket* socket)
{
    const auto watched = m_watched.find(socket);
    if (watched == m_watched.end() || watched->closeAfter.empty())
        return;
    const bool close = watched->closeAfter.front();
    watched->closeAfter.pop_front();
    if (close) {
        watched->refused = true;
        socket->disconnectFromHost();
        return;
    }
    // Idle from now, or the rest of a request that has begun to arrive must come within the time-out.
    if (watched->closeAfter.empty())
        watched->timer->start();
}

}  // namespace server
