/*
 * Holds a copied request and answers header lookups by case-insensitive name over its stored list
 * of pairs.
 */
#include "Server/ApiRequest.h"

#include <algorithm>

namespace server {

ApiRequest::ApiRequest(const QByteArray& method, const QStringList& path,
                       const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& body,
                       const QString& remoteAddress)
    : m_method(method)
    , m_path(path)
    , m_headers(headers)
    , m_body(body)
    , m_remoteAddress(remoteAddress)
{
}

QByteArray ApiRequest::method() const
{
    return m_method;
}

QStringList ApiRequest::path() const
{
    return m_path;
}

QByteArray ApiRequest::body() const
{
    return m_body;
}

QByteArray ApiRequest::header(const QByteArray& name) const
{
    // A linear scan in which the first of several same-named headers wins; headerCount tells how
    // many there are.
    for (const auto& [key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // A missing header and an empty one both yield an empty array.
    return QByteArray();
}

int ApiRequest::headerCount(const QByteArray& name) const
{
    return int(std::count_if(m_headers.begin(), m_headers.end(),
                             [&name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; }));
}

QString ApiRequest::remoteAddress() const
{
    return m_remoteAddress;
}

}  // namespace server
