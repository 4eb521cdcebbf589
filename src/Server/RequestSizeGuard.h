#pragma once

#include <QObject>

class QTcpServer;
class QTcpSocket;

namespace server {

// Refuses a request that grows past the limit while it is still arriving: the HTTP side would otherwise hold
// all of it in memory before anyone could look at its size. It answers 413 and closes the connection.
class RequestSizeGuard : public QObject {
    Q_OBJECT

public:
    // Watches every connection the server accepts from now on. Connect before the HTTP side binds the server,
    // so that the guard sees new data before the HTTP side reads it.
    RequestSizeGuard(QTcpServer* server, qint64 limit);

private:
    void watchNewConnections();
    void received(QTcpSocket* socket);

    QTcpServer* m_server;
    qint64 m_limit;
};

}  // namespace server
