#include "Server/RequestSizeGuard.h"

#include "Server/ApiReply.h"
#include "Server/RequestChecks.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace server {

namespace {

const char* const receivedProperty = "tovraReceivedBytes";

}  // namespace

RequestSizeGuard::RequestSizeGuard(QTcpServer* server, qint64 limit)
    : QObject(server)
    , m_server(server)
    , m_limit(limit)
{
    // Accepted sockets wait as the server's children until the HTTP side takes them.
    connect(server, &QTcpServer::newConnection, this, &RequestSizeGuard::watchNewConnections);
    connect(server, &QTcpServer::pendingConnectionAvailable, this, &RequestSizeGuard::watchNewConnections);
}

void RequestSizeGuard::watchNewConnections()
{
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        if (socket->property(receivedProperty).isValid())
            continue;
        socket->setProperty(receivedProperty, qint64(0));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received(socket); });
        // An answer ends the request; the next one counts from nothing.
        connect(socket, &QTcpSocket::bytesWritten, this, [socket] { socket->setProperty(receivedProperty, qint64(0)); });
    }
}

void RequestSizeGuard::received(QTcpSocket* socket)
{
    const qint64 total = socket->property(receivedProperty).toLongLong() + socket->bytesAvailable();
    socket->setProperty(receivedProperty, total);
    if (total <= m_limit)
        return;
    socket->readAll();  // nothing of it reaches the HTTP side
    const QByteArray body = ApiReply::failure(RequestChecks::tooLarge()).body();
    socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json\r\nConnection: close\r\n"
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}

}  // namespace server
