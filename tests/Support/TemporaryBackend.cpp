/*
 * Configures the static backend client and shuts it down when the object goes. m_folder is the
 * first member, so it exists before start runs and is still there during the destructor's
 * shutdown. The remote engine from the environment gives every name a random 12-digit suffix,
 * while the server constructor leaves the suffix empty. restart reconfigures the client and logs
 * back in as the user signIn created.
 */
#include "Support/TemporaryBackend.h"

#include "Platform/Backend/Client.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/User.h"

#include <QRandomGenerator>

TemporaryBackend::TemporaryBackend(Engine engine)
    : m_engine(engine)
{
    if (m_engine == Engine::Remote) {
        // An unset variable gives an empty URL.
        m_server = testServer();
        // Digits, so that a user name with it is still a phone number's.
        m_suffix = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(Q_INT64_C(1'000'000'000'000)), 12, 10,
                                            QLatin1Char('0'));
    }
    start();
}

TemporaryBackend::TemporaryBackend(const QUrl& server)
    : m_engine(Engine::Remote)
    , m_server(server)
{
    // No suffix is made here, so name returns the base unchanged.
    start();
}

TemporaryBackend::~TemporaryBackend()
{
    // Shut down first, then the address cleared, so a later backend in the same process starts
    // with no address set.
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
    // Only a user that signIn actually created is logged in again.
    if (!m_username.isEmpty()) {
        std::optional<backend::Error> error;
        backend::User::logIn(m_username, QStringLiteral(TOVRA_ACCOUNT_PASSWORD), error);
    }
}

void TemporaryBackend::signIn()
{
    // The embedded engine needs no user, so nothing happens and restart has nobody to log back in.
    if (m_engine != Engine::Remote)
        return;
    backend::User user;
    // The base 5550 and a suffix of 4217 padded to 12 digits give 5550000000004217, all digits.
    user.setUsername(name(QStringLiteral("5550")));
    user.setPassword(QStringLiteral(TOVRA_ACCOUNT_PASSWORD));
    std::optional<backend::Error> error;
    // m_username stays empty when sign-up fails.
    if (user.signUp(error))
        m_username = user.username();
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
