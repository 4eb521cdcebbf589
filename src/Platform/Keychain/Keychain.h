#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace platform {

// The keychain wrapper: a dictionary stored under an account name in the default service of the
// desktop secret service. Each call blocks its caller (bounded) while the secret service answers on a
// thread of its own; nothing of the caller's thread runs meanwhile.
class Keychain {
public:
    Keychain() = delete;

    // The service every item lives in: the application's name.
    static QString defaultService();

    // Stores data under the account, replacing what was there. False, with the reason in error, on failure.
    static bool save(const QString& account, const QVariantMap& data, QString* error = nullptr);

    // The data stored under the account; nothing when there is none, when it cannot be read back as a
    // dictionary, or when the service fails (the reason then goes to error).
    static std::optional<QVariantMap> load(const QString& account, QString* error = nullptr);

    // Removes the data stored under the account; removing nothing succeeds. False, with the reason, when
    // the service fails.
    static bool remove(const QString& account, QString* error = nullptr);
};

}  // namespace platform
