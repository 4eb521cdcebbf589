#pragma once

#include <QString>

namespace backend {

// Configuration and lifetime of the backend client. The store is one SQLite file in the application's data
// folder, chosen by the application identifier; the client key must match the one the store was made with.
class Client {
public:
    Client() = delete;

    static void enableLocalDatastore();
    static bool isLocalDatastoreEnabled();
    static void setApplicationId(const QString& applicationId, const QString& clientKey);
    static bool isConfigured();

    // The database file of the configured application (empty when not configured).
    static QString databasePath();

    // Runs the main thread's events until every background operation started so far has finished and its
    // completion has run, or the time is up. Gives whether it got there.
    static bool waitUntilIdle(int timeoutMilliseconds = 10000);

    // Finishes the background work, closes the store and forgets the configuration, as the end of the
    // process does; configuring again opens the same store.
    static void shutdown();
};

}  // namespace backend
