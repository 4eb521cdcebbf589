#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace backend {

// Texts decoded from stored bytes, kept by the thread that reads them: a short text that many objects hold (a
// phone number, a status, a room) becomes one shared string instead of a string of its own in each object, in
// one find and in the next. The texts never go stale, as each is found by its own bytes.
class TextCache {
public:
    // The text of the UTF-8 bytes, as Utf8::decode reads them.
    QString text(const char* bytes, qsizetype size);

private:
    QHash<QByteArray, QString> m_texts;
};

}  // namespace backend
