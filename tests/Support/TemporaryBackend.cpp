#include "Support/TemporaryBackend.h"

#include "Platform/Backend/Client.h"

#include <QRandomGenerator>

TemporaryBackend::TemporaryBackend(Engine engine)
    : m_engine(engine)
{
    if (m_engine == Engine::Remote) {
        m_server = testServer();
        m_suffix = QStringLiteral("_%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
    }
    start();
}

TemporaryBackend::TemporaryBackend(const QUrl& server)
    : m_engine(Engine::Remote)
    , m_server(server)
{
    start();
}

TemporaryBackend::~TemporaryBackend()
{
    backend::Client::shutdown();
    backend::Client::setBackendAddress(QUrl());
}

void TemporaryBackend::start()
{
    backend::Client::setBackendAddress(m_server);
    backend::Client::enableLocalDatastore();
    backend::Client::setApplicationId(QStringLiteral(TOVRA_APPLICATION_ID), QStringLiteral(TOVRA_CLIENT_KEY));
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

TemporaryBackend::Engine TemporaryBackend::engine() const
{
    return m_engine;
}

QString TemporaryBackend::name(const QString& base) const
{
    return base + m_suffix;
}

QUrl TemporaryBackend::testServer()
{
    return QUrl(qEnvironmentVariable("TOVRA_TEST_BACKEND_URL"));
}

bool TemporaryBackend::waitForBackgroundWork(int timeoutMilliseconds)
{
    return backend::Client::waitUntilIdle(timeoutMilliseconds);
}
