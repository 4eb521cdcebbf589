#include "Support/TemporaryBackend.h"

#include "Platform/Backend/Client.h"

namespace {

void start()
{
    backend::Client::enableLocalDatastore();
    backend::Client::setApplicationId(QStringLiteral(TOVRA_APPLICATION_ID), QStringLiteral(TOVRA_CLIENT_KEY));
}

}  // namespace

TemporaryBackend::TemporaryBackend()
{
    start();
}

TemporaryBackend::~TemporaryBackend()
{
    backend::Client::shutdown();
}

void TemporaryBackend::restart()
{
    backend::Client::shutdown();
    start();
}

const TemporaryDataFolder& TemporaryBackend::folder() const
{
    return m_folder;
}

bool TemporaryBackend::waitForBackgroundWork(int timeoutMilliseconds)
{
    return backend::Client::waitUntilIdle(timeoutMilliseconds);
}
