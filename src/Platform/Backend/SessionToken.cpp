/*
 * Makes session tokens from 32 bytes of libsodium's random source, written as 64 lowercase hex
 * characters, and checks whether a text has exactly that shape.
 */
#include "Platform/Backend/SessionToken.h"

#include <QRegularExpression>

#include <sodium.h>

namespace backend {

QByteArray SessionToken::make()
{
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    const QByteArray token = QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex();
    // Wipes the raw bytes from the stack once the hex copy exists.
    sodium_memzero(random, sizeof random);
    return token;
}

bool SessionToken::isValid(const QString& text)
{
    // Anchored, so a longer text that merely holds a token does not match.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(pattern()));
    return shape.match(text).hasMatch();
}

QString SessionToken::pattern()
{
    return QStringLiteral("[0-9a-f]{64}");
}

}  // namespace backend
