#pragma once

#include "Support/TemporaryDataFolder.h"

// The backend client started with the build's application identifier and client key on a fresh data folder,
// shut down again when it goes.
class TemporaryBackend {
public:
    TemporaryBackend();
    ~TemporaryBackend();
    TemporaryBackend(const TemporaryBackend&) = delete;
    TemporaryBackend& operator=(const TemporaryBackend&) = delete;

    // As a new process would find it: the background work finished, the store closed, the client configured
    // again on the same folder.
    void restart();
    const TemporaryDataFolder& folder() const;

    // Waits, with a time limit, until the background work started so far has finished and its completions
    // have run on the main thread.
    static bool waitForBackgroundWork(int timeoutMilliseconds = 10000);

private:
    TemporaryDataFolder m_folder;
};
