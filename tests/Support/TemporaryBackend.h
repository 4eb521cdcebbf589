#pragma once

#include "Support/TemporaryDataFolder.h"

#include <QString>
#include <QUrl>

// The backend client started with the build's application identifier and client key on a fresh data folder,
// shut down again when it goes: on the embedded store, or on the test server (TOVRA_TEST_BACKEND_URL).
class TemporaryBackend {
public:
    enum class Engine { Embedded, Remote };

    explicit TemporaryBackend(Engine engine = Engine::Embedded);
    // The remote engine on this server.
    explicit TemporaryBackend(const QUrl& server);
    ~TemporaryBackend();
    TemporaryBackend(const TemporaryBackend&) = delete;
    TemporaryBackend& operator=(const TemporaryBackend&) = delete;

    // As a new process would find it: the background work finished, the store closed, the client configured
    // again on the same folder (or server), signed in again when it was.
    void restart();
    // On a server, whose objects are for signed-in users only: signs up a user of this test's own.
    void signIn();
    const TemporaryDataFolder& folder() const;
    Engine engine() const;

    // The name (of a class or a user) for this test: a server's store is shared by every test that ran on it,
    // so there each test gets names of its own.
    QString name(const QString& base) const;

    // The server that remote tests use; empty when none is set.
    static QUrl testServer();

    // Waits, with a time limit, until the background work started so far has finished and its completions
    // have run on the main thread.
    static bool waitForBackgroundWork(int timeoutMilliseconds = 10000);

private:
    void start();

    TemporaryDataFolder m_folder;
    Engine m_engine;
    QUrl m_server;
    QString m_suffix;
    QString m_username;
};
