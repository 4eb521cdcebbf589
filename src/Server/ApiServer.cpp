#include "Server/ApiServer.h"

#include "Server/ApiRoutes.h"
#include "Server/RequestChecks.h"
#include "Server/ConnectionGuard.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>
#include <new>

namespace server {

using backend::Error;

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    default:
        return "OTHER";
    }
}

// Split before decoding, so that an escaped slash stays inside its segment.
QStringList pathSegments(const QUrl& url)
{
    QStringList segments;
    const QString path = url.path(QUrl::FullyEncoded);
    for (const QString& segment : path.mid(1).split(QLatin1Char('/')))
        segments.append(QUrl::fromPercentEncoding(segment.toLatin1()));
    return segments;
}

}  // namespace

ApiServer::ApiServer(QObject* parent)
    : QObject(parent)
{
    // Each worker keeps its database connection, so workers stay for the life of the server.
    for (Workers* workers : {&m_workers, &m_passwordWorkers})
        workers->pool.setExpiryTimeout(-1);
    m_workers.pool.setMaxThreadCount(8);
    m_workers.maximumHeld = 256;
    // A hash takes some tenths of a second: those waiting get their answer well within a client's patience.
    m_passwordWorkers.pool.setMaxThreadCount(4);
    m_passwordWorkers.maximumHeld = 24;
    m_http.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        answer(request, std::move(responder));
    });
}

ApiServer::~ApiServer()
{
    m_passwordWorkers.pool.waitForDone();
    m_workers.pool.waitForDone();
}

std::optional<QString> ApiServer::useTls(const QString& certificatePath, const QString& keyPath)
{
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read the certificate or the key");
    const QSslCertificate certificate(&certificateFile, QSsl::Pem);
    const QByteArray keyData = keyFile.readAll();
    QSslKey key(keyData, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyData, QSsl::Ec, QSsl::Pem);
    if (certificate.isNull() || key.isNull())
        return QStringLiteral("the certificate or the key is not a PEM file Qt can use");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    m_tls = tls;
    return std::nullopt;
}

void ApiServer::setConnectionLimits(int timeoutMs, int maximumConnections)
{
    m_connectionTimeoutMs = timeoutMs;
    m_maximumConnections = maximumConnections;
}

quint16 ApiServer::listen(const QHostAddress& address, quint16 port)
{
    std::unique_ptr<QTcpServer> tcp;
    if (m_tls) {
        auto ssl = std::make_unique<QSslServer>();
        ssl->setSslConfiguration(*m_tls);
        tcp = std::move(ssl);
    } else {
        tcp = std::make_unique<QTcpServer>();
    }
    if (!tcp->listen(address, port))
        return 0;
    ConnectionGuard::Limits limits;
    limits.maximumBody = RequestChecks::maximumBodySize;
    limits.timeoutMs = m_connectionTimeoutMs;
    limits.inAll = m_maximumConnections;
    m_guard = new ConnectionGuard(tcp.get(), limits);
    // The HTTP side writes an answer's headers and body apart; with Nagle the body would wait for the peer's
    // delayed acknowledgement of the headers, some 40 ms on every answer.
    QTcpServer* accepting = tcp.get();
    const auto sendAtOnce = [accepting] {
        for (QTcpSocket* socket : accepting->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    };
    connect(accepting, &QTcpServer::newConnection, this, sendAtOnce);
    connect(accepting, &QTcpServer::pendingConnectionAvailable, this, sendAtOnce);
    const quint16 listening = tcp->serverPort();
    m_http.bind(tcp.release());
    return listening;
}

void ApiServer::answer(const QHttpServerRequest& request, QHttpServerResponder&& responder)
{
    const ApiRequest apiRequest(methodName(request.method()), pathSegments(request.url()), request.headers(),
                                request.body(), request.remoteAddress().toString());
    QTcpSocket* socket = responder.socket();
    auto slot = std::make_shared<Answer>(Answer{std::make_shared<QHttpServerResponder>(std::move(responder)), {}});
    if (!m_connections.contains(socket)) {
        const auto hungUp = m_connections[socket].hungUp;
        connect(socket, &QAbstractSocket::disconnected, this, [hungUp] { *hungUp = true; });
        connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.remove(socket); });
    }
    Connection& connection = m_connections[socket];
    connection.answers.push_back(slot);

    const QString resource = apiRequest.path().value(1);
    const bool hashesPassword = apiRequest.method() == "POST" && (resource == "users" || resource == "login");
    Workers& workers = hashesPassword ? m_passwordWorkers : m_workers;
    if (workers.held.fetch_add(1) >= workers.maximumHeld) {
        workers.held.fetch_sub(1);
        slot->reply = ApiReply::failure(Error(Error::Code::ServerBusy, QStringLiteral("The server is busy; try again shortly.")));
        sendReadyAnswers(socket);
        return;
    }
    const QPointer<QTcpSocket> peer = socket;
    workers.pool.start([this, &workers, apiRequest, peer, slot, hungUp = connection.hungUp] {
        std::optional<ApiReply> reply;
        if (!*hungUp) {
            try {
                reply = ApiRoutes::handle(apiRequest);
            } catch (const std::bad_alloc&) {
                reply = ApiReply::failure(Error(Error::Code::ServerBusy, QStringLiteral("The server is short of memory; try again later.")));
            }
        }
        workers.held.fetch_sub(1);
        if (!reply)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, reply, peer, slot] {
                slot->reply = reply;
                if (peer)
                    sendReadyAnswers(peer);
            },
            Qt::QueuedConnection);
    });
}

void ApiServer::sendReadyAnswers(QTcpSocket* socket)
{
    const auto connection = m_connections.find(socket);
    if (connection == m_connections.end())
        return;
    std::deque<std::shared_ptr<Answer>>& answers = connection->answers;
    while (!answers.empty() && answers.front()->reply) {
        const std::shared_ptr<Answer> next = answers.front();
        answers.pop_front();
        if (socket->state() != QAbstractSocket::ConnectedState)
            continue;
        next->responder->write(next->reply->body(), "application/json",
                               QHttpServerResponder::StatusCode(next->reply->status()));
        if (m_guard)
            m_guard->answered(socket);
    }
}

}  // namespace server
