#pragma once

#include <QString>

#include <array>
#include <optional>

namespace backend {

// The account a sign-up has just made and signed in, so that the log-in that follows it in the same process
// takes that session without hashing the password a second time. Of the name and password only a keyed hash
// is held, under a random key of its own; it is wiped when taken, forgotten or replaced.
class RecentSignUp {
public:
    RecentSignUp() = default;
    ~RecentSignUp();
    RecentSignUp(const RecentSignUp&) = delete;
    RecentSignUp& operator=(const RecentSignUp&) = delete;

    void remember(const QString& userId, const QString& username, const QString& password);
    // The account's user id when these are the name and password signed up with; held no longer either way.
    std::optional<QString> take(const QString& username, const QString& password);
    void forget();

private:
    using Digest = std::array<unsigned char, 32>;

    bool digestOf(const QString& username, const QString& password, Digest& digest) const;

    std::array<unsigned char, 32> m_key = {};
    Digest m_digest = {};
    std::optional<QString> m_userId;
};

}  // namespace backend
