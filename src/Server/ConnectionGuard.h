#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <deque>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace server {

// Watches every connection at the socket, ahead of the HTTP side: it follows where each request begins and
// ends, refuses one that is too large (answering 413 before all of it has arrived) or whose length is not
// plain (two different Content-Length headers, or a transfer encoding), closes connections that sit idle or
// send a request too slowly, keeps the number of connections per address and in all within bounds, and says
// which answers end their connection (Connection: close, or HTTP/1.0 without keep-alive).
class ConnectionGuard : public QObject {
    Q_OBJECT

public:
    struct Limits {
        qint64 maximumBody = 0;
        qint64 maximumHeaders = 64 * 1024;
        int timeoutMs = 30'000;
        int perAddress = 256;
        int inAll = 1000;
    };

    // Watches every connection the server accepts from now on. Make it before the HTTP side binds the server,
    // so that the guard sees new data before the HTTP side reads it.
    ConnectionGuard(QTcpServer* server, const Limits& limits);

    // The answer to the socket's oldest open request has been written; closes the connection when that request
    // asked for it.
    void answered(QTcpSocket* socket);

private:
    struct Watched {
        QByteArray headers;  // of the request arriving, until they are complete
        qint64 bodyLeft = 0;
        bool arriving = false;  // part of a request is in
        bool refused = false;  // nothing more of it is read
        std::deque<bool> closeAfter;  // per request waiting for its answer
        QTimer* timer = nullptr;
        QString address;
    };

    void watchNewConnections();
    void received(QTcpSocket* socket);
    // Takes in what arrived; false once the request has been refused.
    bool follow(QTcpSocket* socket, Watched& watched, const QByteArray& data);
    bool requestHeadersComplete(QTcpSocket* socket, Watched& watched);
    void refuse(QTcpSocket* socket, int status, const QByteArray& reason, const QByteArray& body);
    void forget(QTcpSocket* socket);

    QTcpServer* m_server;
    Limits m_limits;
    QHash<QTcpSocket*, Watched> m_watched;
    QHash<QString, int> m_perAddress;
};

}  // namespace server
