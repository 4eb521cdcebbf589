/*
 * Keeps a 32-byte random key and the 32-byte keyed generic hash of a name and password made under
 * it. take hashes again under the same key and compares. The user id marks that something is held:
 * remember sets it only after hashing succeeds, and forget clears it together with the key and the
 * digest.
 */
#include "Platform/Backend/RecentSignUp.h"

#include <QByteArray>

#include <sodium.h>

namespace backend {

namespace {

// The fixed 32-byte arrays declared for the key and the digest depend on these sizes.
static_assert(crypto_generichash_KEYBYTES == 32 && crypto_generichash_BYTES == 32);

// The name goes in with its length first, so that no other split of the same bytes gives the same hash.
void addText(crypto_generichash_state& state, const QString& text, bool withLength)
{
    QByteArray bytes = text.toUtf8();
    if (withLength) {
        const quint64 length = quint64(bytes.size());
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&length), sizeof length);
    }
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    sodium_memzero(bytes.data(), size_t(bytes.size()));
}

}  // namespace

RecentSignUp::~RecentSignUp()
{
    forget();
}

void RecentSignUp::remember(const QString& userId, const QString& username, const QString& password)
{
    forget();
    if (sodium_init() < 0)
        return;
    randombytes_buf(m_key.data(), m_key.size());
    // When hashing fails nothing is kept, and a later take returns nothing.
    if (digestOf(username, password, m_digest))
        m_userId = userId;
    else
        forget();
}

std::optional<QString> RecentSignUp::take(const QString& username, const QString& password)
{
    if (!m_userId)
        return std::nullopt;
    Digest digest;
    // sodium_memcmp takes the same time wherever the bytes differ.
    const bool same = digestOf(username, password, digest) && sodium_memcmp(digest.data(), m_digest.data(), digest.size()) == 0;
    sodium_memzero(digest.data(), digest.size());
    const std::optional<QString> userId = same ? m_userId : std::nullopt;
    // Everything is forgotten even on a mismatch, so one attempt of either outcome ends what was
    // held.
    forget();
    return userId;
}

void RecentSignUp::forget()
{
    m_userId.reset();
    sodium_memzero(m_key.data(), m_key.size());
    sodium_memzero(m_digest.data(), m_digest.size());
}

bool RecentSignUp::digestOf(const QString& username, const QString& password, Digest& digest) const
{
    crypto_generichash_state state;
    if (crypto_generichash_init(&state, m_key.data(), m_key.size(), digest.size()) != 0)
        return false;
    addText(state, username, true);
    addText(state, password, false);
    const bool done = crypto_generichash_final(&state, digest.data(), digest.size()) == 0;
    sodium_memzero(&state, sizeof state);
    return done;
}

}  // namespace backend
