#pragma once

#include "Platform/Backend/Error.h"
#include "Platform/Backend/Store.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace backend {

class SqliteConnection;

// The store's configuration and every thread's connection to it: opened on first use with its settings, checked,
// and moved to the current layout; and what the process keeps of the store beside the file (the session a full
// or read-only store could not take, what was repaired).
class StoreConnection {
public:
    StoreConnection() = delete;

    static void configure(const QString& databasePath, const QByteArray& clientKeyHash);
    static QString databasePath();
    // The calling thread's open connection, or null and an error. A connection that fails to open is not kept,
    // so a later call tries afresh.
    static SqliteConnection* current(std::optional<Error>& error, const Store::MoveProgress& progress = {});
    static void close();

    // The session kept only in memory: the signed-in account, or nobody after a log-out that the file did not
    // take; nothing while the file holds it.
    static std::optional<std::optional<QString>> unwrittenSession();
    static void setUnwrittenSession(const std::optional<std::optional<QString>>& session);
    // Keeps why the session lives only in memory, the store's disk being full, unless that was told already.
    static void keepUnkeptSessionReason(const Error& failure);
    static std::optional<Error> takeUnkeptSessionReason();
    static QStringList takeRepairs();
};

}  // namespace backend
