#pragma once

#include <QHostAddress>
#include <QHttpServer>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QThreadPool>

#include <optional>

class QHttpServerRequest;
class QHttpServerResponder;

namespace server {

// The HTTP side: takes every request off its connection, answers it on a worker thread (the store blocks) and
// writes the answer back on the connection, if that is still open.
class ApiServer : public QObject {
    Q_OBJECT

public:
    explicit ApiServer(QObject* parent = nullptr);
    ~ApiServer() override;

    // Serves HTTPS with the PEM certificate and private key; gives an explanation when they cannot be used.
    std::optional<QString> useTls(const QString& certificatePath, const QString& keyPath);
    // The port it listens on, or 0 when it cannot.
    quint16 listen(const QHostAddress& address, quint16 port);

private:
    void answer(const QHttpServerRequest& request, QHttpServerResponder&& responder);

    std::optional<QSslConfiguration> m_tls;
    QHttpServer m_http;
    QThreadPool m_workers;
    // Sign-up and log-in hash passwords, slow and 64 MB each by design: they wait for workers of their own
    // rather than hold up the other requests.
    QThreadPool m_passwordWorkers;
};

}  // namespace server
