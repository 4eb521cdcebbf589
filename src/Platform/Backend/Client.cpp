/*
 * Keeps one process-wide configuration: the backend address, the engine that carries out
 * operations, and whether that engine is a server. setApplicationId() picks a RemoteEngine when an
 * address is set, and otherwise the embedded store, whose file name and stored key come from
 * generic hashes of the identifier and the client key. Closing stops the background queue and the
 * find thread, each releasing the engine's connection as its last work. It then releases the main
 * thread's connection and falls back to an unconfigured embedded engine.
 */
#include "Platform/Backend/Client.h"

#include "Platform/Backend/BackgroundQueue.h"
#include "Platform/Backend/ConcurrentFind.h"
#include "Platform/Backend/EmbeddedEngine.h"
#include "Platform/Backend/RemoteEngine.h"
#include "Platform/Backend/Store.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <sodium.h>

#include <atomic>

namespace backend {

namespace {

// Set only by enableLocalDatastore() and cleared only by closeStore(); atomic so other threads may
// read it.
std::atomic<bool> localDatastoreEnabled{false};

struct Configuration {
    QUrl backendAddress;
    // Until setApplicationId() succeeds, an embedded engine over an unconfigured store.
    std::shared_ptr<Engine> engine = std::make_shared<EmbeddedEngine>();
    bool remote = false;
};

Configuration& configuration()
{
    static Configuration instance;
    return instance;
}

// A hash of length bytes over the context followed by the secret's UTF-8; the context keeps the
// file name and the key hash apart even for equal secrets.
QByteArray digest(const QByteArray& context, const QString& secret, size_t length)
{
    const QByteArray input = context + secret.toUtf8();
    QByteArray output(qsizetype(length), '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(output.data()), length,
                       reinterpret_cast<const unsigned char*>(input.constData()), quint64(input.size()), nullptr, 0);
    return output;
}

// Closes everything without running events; also what the end of the application object does.
void closeStore()
{
    Configuration& current = configuration();
    // Each lambda holds its own copy of the engine pointer, so the engine outlives the reset below
    // until its threads have let go of it.
    BackgroundQueue::stop([engine = current.engine] { engine->releaseThread(); });
    ConcurrentFind::stopThreads([engine = current.engine] { engine->releaseThread(); });
    current.engine->releaseThread();
    current.engine = std::make_shared<EmbeddedEngine>();
    current.remote = false;
    Store::reset();
    localDatastoreEnabled = false;
}

}  // namespace

bool Client::setBackendAddress(const QUrl& address)
{
    // An empty address is accepted as is, choosing the embedded store.
    if (!address.isEmpty() && !RemoteEngine::isUsableAddress(address))
        return false;
    configuration().backendAddress = address;
    return true;
}

QUrl Client::backendAddress()
{
    return configuration().backendAddress;
}

void Client::enableLocalDatastore()
{
    localDatastoreEnabled = true;
}

bool Client::isLocalDatastoreEnabled()
{
    return localDatastoreEnabled;
}

void Client::setApplicationId(const QString& applicationId, const QString& clientKey)
{
    // A static's initializer runs once, so closeStore is registered only on the first call.
    static const bool closesWithApplication = [] {
        qAddPostRoutine(closeStore);
        return true;
    }();
    Q_UNUSED(closesWithApplication);
    Configuration& current = configuration();
    if (!current.backendAddress.isEmpty()) {
        current.engine = std::make_shared<RemoteEngine>(current.backendAddress, applicationId, clientKey);
        current.remote = true;
        return;
    }
    // If the library cannot start, the configuration is left as it was.
    if (sodium_init() < 0)
        return;
    current.engine = std::make_shared<EmbeddedEngine>();
    current.remote = false;
    // The identifier only picks the file, by its hash; the key is kept as a hash to check against the store.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Sixteen bytes give a 32-character hex name.
    const QString name = QString::fromLatin1(digest("tovra-application:", applicationId, 16).toHex());
    Store::configure(folder + "/backend-" + name + ".sqlite", digest("tovra-client-key:", clientKey, 32));
}

bool Client::isConfigured()
{
    return configuration().remote || Store::isConfigured();
}

QString Client::databasePath()
{
    return configuration().remote ? QString() : Store::databasePath();
}

std::shared_ptr<Engine> Client::engine()
{
    return configuration().engine;
}

bool Client::waitUntilIdle(int timeoutMilliseconds)
{
    return BackgroundQueue::waitUntilIdle(timeoutMilliseconds);
}

void Client::shutdown()
{
    // The wait's result is ignored: the store is closed even if work is still outstanding after
    // ten seconds.
    BackgroundQueue::waitUntilIdle(10000);
    closeStore();
}

}  // namespace backend
