#pragma once

#include "Server/FairQueue.h"
#include "Server/HttpServer.h"

#include <QHostAddress>
#include <QString>

#include <memory>
#include <optional>

namespace server {

// The API over HTTP: takes every request off its connection, answers it on a worker thread (the store blocks),
// each caller's work in its turn, and hands the answer back to its connection.
class ApiServer {
public:
    ApiServer();
    ~ApiServer();

    // Serves HTTPS with the PEM certificate and private key; gives an explanation when they cannot be used.
    std::optional<QString> useTls(const QString& certificatePath, const QString& keyPath);
    // Before listen: how long a connection may sit idle or take to send a request, and how many there may be.
    void setConnectionLimits(int timeoutMs, int maximumConnections);
    // The port it listens on, or 0 when it cannot.
    quint16 listen(const QHostAddress& address, quint16 port);

private:
    void answer(const ApiRequest& request, const QByteArray& peerGroup,
                const std::shared_ptr<const std::atomic<bool>>& hungUp, const HttpServer::Reply& reply);

    HttpServer::Limits m_limits;
    // Outlives the queues, so that no worker answers into a server that is gone.
    HttpServer m_http;
    FairQueue m_workers;
    // A sign-up hashes its password, slow and 64 MB by design: sign-ups wait for workers of their own rather
    // than hold up the other requests.
    FairQueue m_passwordWorkers;
};

}  // namespace server
