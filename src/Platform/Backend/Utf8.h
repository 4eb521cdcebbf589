#pragma once

#include <QByteArray>
#include <QString>

namespace backend {

// The store's own UTF-8 conversions, exact where Qt's are not: a leading U+FEFF is a character like any other,
// and a lone surrogate becomes U+FFFD (Qt writes "?").
class Utf8 {
public:
    Utf8() = delete;

    static QByteArray encode(const QString& text);
    static QString decode(const char* bytes, qsizetype size);
    // The text as the store keeps it: U+FFFD in place of each lone surrogate.
    static QString wellFormed(QString text);
};

}  // namespace backend
