/*
 * Hashes passwords into libsodium's self-describing pwhash strings at the interactive limits, and
 * checks a password against such a string. Each use wipes the UTF-8 copy of the password
 * afterwards. A process-wide atomic counter goes up before every hash or check, whether or not it
 * succeeds.
 */
#include "Platform/Backend/PasswordHash.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>

namespace backend {

namespace {

std::atomic<int> hashRuns = 0;

}  // namespace

std::optional<QByteArray> PasswordHash::of(const QString& password)
{
    if (sodium_init() < 0)
        return std::nullopt;
    ++hashRuns;
    QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const bool ok = crypto_pwhash_str(hash, plain.constData(), quint64(plain.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                      crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
    sodium_memzero(plain.data(), size_t(plain.size()));
    if (!ok)
        return std::nullopt;
    // crypto_pwhash_str writes a zero-terminated string, so the array is read up to that
    // terminator.
    return QByteArray(hash);
}

bool PasswordHash::matches(const QByteArray& storedHash, const QString& password)
{
    // The fixed buffer needs room for the terminating zero, so a stored hash of STRBYTES bytes or
    // more is refused without running a check.
    if (sodium_init() < 0 || storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    char hash[crypto_pwhash_STRBYTES] = {};
    std::copy(storedHash.cbegin(), storedHash.cend(), hash);
    ++hashRuns;
    QByteArray plain = password.toUtf8();
    const bool matches = crypto_pwhash_str_verify(hash, plain.constData(), quint64(plain.size())) == 0;
    sodium_memzero(plain.data(), size_t(plain.size()));
    return matches;
}

int PasswordHash::runs()
{
    return hashRuns;
}

}  // namespace backend
