#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace backend {

// Reads JSON without changing its texts: Qt's parser drops a U+FEFF that starts a string unless it is escaped.
class JsonReader {
public:
    JsonReader() = delete;

    static QJsonDocument parse(const QByteArray& json, QJsonParseError* error = nullptr);
};

}  // namespace backend
