#include "Platform/Keychain/Keychain.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace platform {

namespace {

// A secret service that does not answer within this time counts as unavailable.
constexpr int jobTimeoutMilliseconds = 15000;

// Runs the job to its end in a local event loop. On a timeout the job is left to finish and
// delete itself; its late answer is ignored.
bool runJob(QKeychain::Job* job, QString* error)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(jobTimeoutMilliseconds, &loop, &QEventLoop::quit);
    job->setAutoDelete(false);
    job->start();
    loop.exec();
    if (!finished) {
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        if (error)
            *error = QStringLiteral("The secret service did not answer.");
        return false;
    }
    const bool ok = job->error() == QKeychain::NoError;
    if (!ok && error)
        *error = job->errorString();
    return ok;
}

// Owns a finished job; a job still running after a timeout owns itself.
template <typename JobType>
struct JobHolder {
    JobType* job = new JobType(Keychain::defaultService());
    ~JobHolder()
    {
        if (!job->autoDelete())
            delete job;
    }
};

}  // namespace

QString Keychain::defaultService()
{
    return QCoreApplication::applicationName();
}

bool Keychain::save(const QString& account, const QVariantMap& data, QString* error)
{
    JobHolder<QKeychain::WritePasswordJob> holder;
    holder.job->setKey(account);
    holder.job->setBinaryData(QJsonDocument(QJsonObject::fromVariantMap(data)).toJson(QJsonDocument::Compact));
    return runJob(holder.job, error);
}

std::optional<QVariantMap> Keychain::load(const QString& account, QString* error)
{
    JobHolder<QKeychain::ReadPasswordJob> holder;
    holder.job->setKey(account);
    QString reason;
    if (!runJob(holder.job, &reason)) {
        if (holder.job->autoDelete() || holder.job->error() != QKeychain::EntryNotFound) {
            if (error)
                *error = reason;
        }
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(holder.job->binaryData());
    if (!document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

bool Keychain::remove(const QString& account, QString* error)
{
    JobHolder<QKeychain::DeletePasswordJob> holder;
    holder.job->setKey(account);
    return runJob(holder.job, error);
}

}  // namespace platform
