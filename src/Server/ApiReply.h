#pragma once

#include "Platform/Backend/Error.h"

#include <QByteArray>
#include <QJsonObject>

namespace server {

// An answer of the API: a status and a JSON object.
class ApiReply {
public:
    ApiReply(int status, const QJsonObject& body);

    // {"error": {"code": ..., "message": ...}} with the status that goes with the code.
    static ApiReply failure(const backend::Error& error);
    static ApiReply noRoute();

    int status() const;
    QByteArray body() const;

private:
    int m_status;
    QJsonObject m_body;
};

}  // namespace server
