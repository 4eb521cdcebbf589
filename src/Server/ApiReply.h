#pragma once

#include "Platform/Backend/Error.h"

#include <QByteArray>
#include <QJsonObject>

namespace server {

// An answer of the API: a status and a JSON object.
class ApiReply {
public:
    ApiReply(int status, const QJsonObject& body);
    // An answer whose JSON object is written already, for answers too large to build as a QJsonObject first.
    static ApiReply ofText(int status, QByteArray json);

    // {"error": {"code": ..., "message": ...}} with the status that goes with the code.
    static ApiReply failure(const backend::Error& error);
    static ApiReply noRoute();

    int status() const;
    QByteArray body() const;

private:
    ApiReply(int status, QByteArray json);

    int m_status;
    QByteArray m_body;
};

}  // namespace server
