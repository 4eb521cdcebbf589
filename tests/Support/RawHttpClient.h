#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QUrl>

#include <memory>

class QTcpSocket;

// Sends one HTTP request at a time, byte for byte as given, and blocks until the whole answer is in; no event
// loop runs meanwhile. For tests of what a server does with requests that no well-behaved client would send.
// Requests go over one kept-alive connection; use the client on the thread that made it.
class RawHttpClient {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Response {
        int status = 0;  // 0 when no answer came
        QByteArray body;
        QJsonObject json() const;
        // The "code" of an {"error": {...}} answer, or 0.
        int errorCode() const;
    };

    // The server's address, e.g. http://127.0.0.1:8330; for https, the certificates it trusts.
    explicit RawHttpClient(const QUrl& server, const QList<QSslCertificate>& trusted = {});
    // Connections from then on come from this local address (any of 127.0.0.0/8 reaches a loopback server).
    void setLocalAddress(const QHostAddress& address);
    ~RawHttpClient();
    RawHttpClient(const RawHttpClient&) = delete;
    RawHttpClient& operator=(const RawHttpClient&) = delete;

    Response send(const QByteArray& method, const QByteArray& path, const QByteArray& body = QByteArray(),
                  const Headers& headers = Headers());
    // Declares a body of declaredLength bytes but sends only the part given, then waits for an answer.
    Response sendPart(const QByteArray& method, const QByteArray& path, qint64 declaredLength, const QByteArray& part,
                      const Headers& headers);
    // Writes the request and hangs up without reading the answer.
    void sendAndHangUp(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                       const Headers& headers) const;

private:
    QByteArray request(const QByteArray& method, const QByteArray& path, qint64 declaredLength, const QByteArray& body,
                       const Headers& headers) const;

    bool connected();

    std::unique_ptr<QTcpSocket> connection() const;

    QUrl m_server;
    QList<QSslCertificate> m_trusted;
    QHostAddress m_localAddress;
    std::unique_ptr<QTcpSocket> m_socket;
};
