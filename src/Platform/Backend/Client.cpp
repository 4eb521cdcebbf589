#include "Platform/Backend/Client.h"

#include "Platform/Backend/BackgroundQueue.h"
#include "Platform/Backend/Store.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <sodium.h>

#include <atomic>

namespace backend {

namespace {

std::atomic<bool> localDatastoreEnabled{false};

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
    BackgroundQueue::stop();
    Store::closeThreadConnection();
    Store::reset();
    localDatastoreEnabled = false;
}

}  // namespace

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
    static const bool closesWithApplication = [] {
        qAddPostRoutine(closeStore);
        return true;
    }();
    Q_UNUSED(closesWithApplication);
    if (sodium_init() < 0)
        return;
    // The identifier only picks the file, by its hash; the key is kept as a hash to check against the store.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString name = QString::fromLatin1(digest("tovra-application:", applicationId, 16).toHex());
    Store::configure(folder + "/backend-" + name + ".sqlite", digest("tovra-client-key:", clientKey, 32));
}

bool Client::isConfigured()
{
    return Store::isConfigured();
}

QString Client::databasePath()
{
    return Store::databasePath();
}

bool Client::waitUntilIdle(int timeoutMilliseconds)
{
    return BackgroundQueue::waitUntilIdle(timeoutMilliseconds);
}

void Client::shutdown()
{
    BackgroundQueue::waitUntilIdle(10000);
    closeStore();
}

}  // namespace backend
