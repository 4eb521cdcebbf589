#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace backend {

// Salted password hashes (libsodium's crypto_pwhash_str), the only form in which a password is kept.
class PasswordHash {
public:
    PasswordHash() = delete;

    // Nothing when libsodium cannot start or cannot hash.
    static std::optional<QByteArray> of(const QString& password);
    static bool matches(const QByteArray& storedHash, const QString& password);
    // How many hashes and checks this process has run; each is a noticeable pause, so tests count them.
    static int runs();
};

}  // namespace backend
