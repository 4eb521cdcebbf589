#pragma once

#include <QHostAddress>
#include <QHttpServer>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QHash>
#include <QThreadPool>

#include "Server/ApiReply.h"

#include <atomic>
#include <deque>
#include <memory>
#include <optional>

class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;

namespace server {

class ConnectionGuard;

// The HTTP side: takes every request off its connection, answers it on a worker thread (the store blocks) and
// writes the answer back on the connection, if that is still open.
class ApiServer : public QObject {
    Q_OBJECT

public:
    explicit ApiServer(QObject* parent = nullptr);
    ~ApiServer() override;

    // Serves HTTPS with the PEM certificate and private key; gives an explanation when they cannot be used.
    std::optional<QString> useTls(const QString& certificatePath, const QString& keyPath);
    // Before listen: how long a connection may sit idle or take to send a request, and how many there may be.
    void setConnectionLimits(int timeoutMs, int maximumConnections);
    // The port it listens on, or 0 when it cannot.
    quint16 listen(const QHostAddress& address, quint16 port);

private:
    // A request's place on its connection: answers go out in the order the requests came.
    struct Answer {
        std::shared_ptr<QHttpServerResponder> responder;
        std::optional<ApiReply> reply;
    };
    // Workers and how many requests they hold, running or waiting; a full queue answers 503 at once.
    struct Workers {
        QThreadPool pool;
        std::atomic<int> held{0};
        int maximumHeld = 0;
    };

    void answer(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    void sendReadyAnswers(QTcpSocket* socket);

    std::optional<QSslConfiguration> m_tls;
    int m_connectionTimeoutMs = 30'000;
    int m_maximumConnections = 1000;
    QPointer<ConnectionGuard> m_guard;
    QHttpServer m_http;
    Workers m_workers;
    // Sign-up and log-in hash passwords, slow and 64 MB each by design: they wait for workers of their own
    // rather than hold up the other requests.
    Workers m_passwordWorkers;
    struct Connection {
        std::deque<std::shared_ptr<Answer>> answers;
        // Set when the peer hangs up: work for it that has not started is dropped.
        std::shared_ptr<std::atomic<bool>> hungUp = std::make_shared<std::atomic<bool>>(false);
    };
    QHash<QTcpSocket*, Connection> m_connections;
};

}  // namespace server
