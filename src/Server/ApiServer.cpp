#include "Server/ApiServer.h"

#include "Server/ApiRoutes.h"
#include "Server/RequestChecks.h"
#include "Server/RequestSizeGuard.h"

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

namespace server {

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
    for (QThreadPool* pool : {&m_workers, &m_passwordWorkers})
        pool->setExpiryTimeout(-1);
    m_workers.setMaxThreadCount(8);
    m_passwordWorkers.setMaxThreadCount(4);
    m_http.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        answer(request, std::move(responder));
    });
}

ApiServer::~ApiServer()
{
    m_passwordWorkers.waitForDone();
    m_workers.waitForDone();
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
    // Room for the request line and headers beside the largest body.
    new RequestSizeGuard(tcp.get(), RequestChecks::maximumBodySize + 64 * 1024);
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
                                request.body());
    // The connection and its request go when the peer hangs up; the answer is then dropped.
    const QPointer<QTcpSocket> socket = responder.socket();
    auto pending = std::make_shared<QHttpServerResponder>(std::move(responder));
    const QString resource = apiRequest.path().value(1);
    const bool hashesPassword = apiRequest.method() == "POST" && (resource == "users" || resource == "login");
    (hashesPassword ? m_passwordWorkers : m_workers).start([this, apiRequest, socket, pending] {
        const ApiReply reply = ApiRoutes::handle(apiRequest);
        QMetaObject::invokeMethod(
            this,
            [reply, socket, pending] {
                if (socket && socket->state() == QAbstractSocket::ConnectedState)
                    pending->write(reply.body(), "application/json",
                                   QHttpServerResponder::StatusCode(reply.status()));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace server
