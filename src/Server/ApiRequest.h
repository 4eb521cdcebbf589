#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace server {

// What the routes need of an HTTP request, copied off the connection so that it can be answered on a worker.
class ApiRequest {
public:
    ApiRequest(const QByteArray& method, const QStringList& path, const QList<QPair<QByteArray, QByteArray>>& headers,
               const QByteArray& body, const QString& remoteAddress = QString());

    QByteArray method() const;
    // The path's segments after the leading slash, percent-escapes decoded.
    QStringList path() const;
    QByteArray body() const;
    // The value of the header with this name, in any case; empty when there is none.
    QByteArray header(const QByteArray& name) const;
    // How many headers have this name, in any case.
    int headerCount(const QByteArray& name) const;
    // The caller's IP address as text.
    QString remoteAddress() const;

private:
    QByteArray m_method;
    QStringList m_path;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    QString m_remoteAddress;
};

}  // namespace server
