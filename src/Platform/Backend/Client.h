#pragma once

#include <QString>
#include <QUrl>

#include <memory>

namespace backend {

class Engine;

// Configuration and lifetime of the backend client. By default the store is one SQLite file in the application's
// data folder, chosen by the application identifier; the client key must match the one the store was made with.
// With a backend address the client speaks to that server instead, which checks the identifier and the key.
class Client {
public:
    Client() = delete;

    // The server that the next setApplicationId() chooses; an empty address chooses the embedded store. Gives
    // false, and changes nothing, for an address that is not an http or https URL with a host.
    static bool setBackendAddress(const QUrl& address);
    static QUrl backendAddress();

    static void enableLocalDatastore();
    static bool isLocalDatastoreEnabled();
    static void setApplicationId(const QString& applicationId, const QString& clientKey);
    static bool isConfigured();

    // The database file of the configured application (empty when not configured or on a server).
    static QString databasePath();

    // What carries out the operations: the configured one, or the embedded store, which reports that it is not
    // configured. For the main thread; background work holds on to the engine it started with.
    static std::shared_ptr<Engine> engine();

    // Runs the main thread's events until every background operation started so far has finished and its
    // completion has run, or the time is up. Gives whether it got there.
    static bool waitUntilIdle(int timeoutMilliseconds = 10000);

    // Finishes the background work, closes the store and forgets the configuration (and a server's session), as
    // the end of the process does; configuring again opens the same store. The backend address is kept.
    static void shutdown();
};

}  // namespace backend
