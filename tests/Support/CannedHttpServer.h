#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <memory>

class QObject;
class QThread;

// An HTTP server on a loopback port, on a thread of its own, that gives every request the same answer (or none)
// and keeps what it was sent, for tests of how a client takes answers it cannot trust. It also plays the network
// in front of a real server: passing connections on to it, or refusing them as a stopped server does.
class CannedHttpServer {
public:
    CannedHttpServer();
    ~CannedHttpServer();
    CannedHttpServer(const CannedHttpServer&) = delete;
    CannedHttpServer& operator=(const CannedHttpServer&) = delete;

    QUrl address() const;
    void answer(int status, const QByteArray& body);
    // Takes requests and never answers them.
    void staySilent();
    // Passes every new connection on to the server.
    void passOnTo(const QUrl& server);
    // Closes every connection as it comes, and the ones open.
    void refuse();
    // Each request as it came: request line, headers and body.
    QList<QByteArray> requests() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context;
    quint16 m_port = 0;
};
