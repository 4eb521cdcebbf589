#pragma once

#include "Platform/Backend/Object.h"
#include "Support/TemporaryBackend.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The meeting store as a new process finds it, before any refresh, on a fresh backend, with the given user
// signed in as CurrentUser. Leaves the store's statics that way again when it goes.
class FreshMeetingStore {
public:
    explicit FreshMeetingStore(const QString& username);
    // The same on the remote engine of this server.
    FreshMeetingStore(const QString& username, const QUrl& server);
    ~FreshMeetingStore();
    FreshMeetingStore(const FreshMeetingStore&) = delete;
    FreshMeetingStore& operator=(const FreshMeetingStore&) = delete;

    TemporaryBackend& backend();

    // Saves an object of the class "Meeting" holding these values, waits, and gives its identifier.
    static QString storeObject(const std::vector<std::pair<QString, backend::Value>>& values);
    // The stored "Meeting" object with the identifier once the background work has finished; nothing when
    // there is none.
    static std::optional<backend::Object> storedObject(const QString& id);

private:
    static void resetStatics();

    TemporaryBackend m_backend;
};
