#include "Platform/Backend/JsonReader.h"

#include <QByteArrayView>

namespace backend {

namespace {

const char byteOrderMark[] = "\xEF\xBB\xBF";

// Escapes every raw U+FEFF inside a string, which the parser then keeps; bytes outside strings stay as they are.
QByteArray withMarksEscaped(const QByteArray& json)
{
    if (!json.contains(byteOrderMark))
        return json;
    QByteArray out;
    out.reserve(json.size() + 16);
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char byte = json[i];
        if (inString && byte == '\\' && i + 1 < json.size()) {
            out.append(byte).append(json[++i]);
            continue;
        }
        if (byte == '"')
            inString = !inString;
        if (inString && QByteArrayView(json).sliced(i).startsWith(byteOrderMark)) {
            out.append("\\ufeff");
            i += 2;
            continue;
        }
        out.append(byte);
    }
    return out;
}

}  // namespace

QJsonDocument JsonReader::parse(const QByteArray& json, QJsonParseError* error)
{
    return QJsonDocument::fromJson(withMarksEscaped(json), error);
}

}  // namespace backend
