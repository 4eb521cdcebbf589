#include "Server/ApiServer.h"

#include "Server/ApiRoutes.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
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
    m_workers.setExpiryTimeout(-1);
    m_workers.setMaxThreadCount(8);
    m_http.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        answer(request, std::move(responder));
    });
}

ApiServer::~ApiServer()
{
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
    m_http.sslSetup(certificate, key);
    return std::nullopt;
}

quint16 ApiServer::listen(const QHostAddress& address, quint16 port)
{
    return m_http.listen(address, port);
}

void ApiServer::answer(const QHttpServerRequest& request, QHttpServerResponder&& responder)
{
    const ApiRequest apiRequest(methodName(request.method()), pathSegments(request.url()), request.headers(),
                                request.body());
    // The connection and its request go when the peer hangs up; the answer is then dropped.
    const QPointer<QTcpSocket> socket = responder.socket();
    auto pending = std::make_shared<QHttpServerResponder>(std::move(responder));
    m_workers.start([this, apiRequest, socket, pending] {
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
