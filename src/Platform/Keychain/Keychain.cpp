#include "Platform/Keychain/Keychain.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>

#include <functional>
#include <memory>

namespace platform {

namespace {

// A secret service that does not answer within this time counts as unavailable.
constexpr int jobTimeoutMilliseconds = 15000;
// How long the end of the process waits for a job still running.
constexpr int shutdownMilliseconds = 2000;

// What a finished job left; shared with the job's thread, which may finish after the caller gave up.
struct Outcome {
    QSemaphore done;
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QByteArray data;
};

// The jobs' own thread and its event loop, which the secret service's answers need. The caller's thread
// only waits on a semaphore, so none of its events run meanwhile.
struct JobThread {
    QMutex mutex;
    std::unique_ptr<QThread> thread;
    std::unique_ptr<QObject> context;  // lives in the thread; jobs are started through it
};

JobThread& jobThread()
{
    static JobThread instance;
    return instance;
}

void stopJobThread()
{
    JobThread& jobs = jobThread();
    QMutexLocker lock(&jobs.mutex);
    if (!jobs.thread)
        return;
    QMetaObject::invokeMethod(jobs.context.get(), [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    if (!jobs.thread->wait(QDeadlineTimer(shutdownMilliseconds))) {
        // A job that never ends keeps its thread; the process is going anyway.
        (void)jobs.context.release();
        (void)jobs.thread.release();
        return;
    }
    jobs.context.reset();
    jobs.thread.reset();
}

QObject* jobContext()
{
    JobThread& jobs = jobThread();
    QMutexLocker lock(&jobs.mutex);
    if (!jobs.thread) {
        jobs.thread = std::make_unique<QThread>();
        jobs.thread->setObjectName(QStringLiteral("keychain"));
        jobs.context = std::make_unique<QObject>();
        jobs.context->moveToThread(jobs.thread.get());
        jobs.thread->start();
        qAddPostRoutine(stopJobThread);
    }
    return jobs.context.get();
}

using JobFactory = std::function<QKeychain::Job*(const QString& service)>;

// Runs the job made by makeJob on the jobs' thread and waits, bounded, for its end.
std::shared_ptr<Outcome> runJob(JobFactory makeJob, QString* error)
{
    auto outcome = std::make_shared<Outcome>();
    const QString service = Keychain::defaultService();
    QMetaObject::invokeMethod(
        jobContext(),
        [outcome, service, makeJob = std::move(makeJob)] {
            QKeychain::Job* job = makeJob(service);
            job->setAutoDelete(true);
            QObject::connect(job, &QKeychain::Job::finished, job, [outcome, job] {
                outcome->error = job->error();
                outcome->errorString = job->errorString();
                if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(job))
                    outcome->data = read->binaryData();
                outcome->done.release();
            });
            job->start();
        },
        Qt::QueuedConnection);
    if (!outcome->done.tryAcquire(1, jobTimeoutMilliseconds)) {
        if (error)
            *error = QStringLiteral("The secret service did not answer.");
        return nullptr;
    }
    if (outcome->error != QKeychain::NoError && error)
        *error = outcome->errorString;
    return outcome;
}

}  // namespace

QString Keychain::defaultService()
{
    return QCoreApplication::applicationName();
}

bool Keychain::save(const QString& account, const QVariantMap& data, QString* error)
{
    const QByteArray stored = QJsonDocument(QJsonObject::fromVariantMap(data)).toJson(QJsonDocument::Compact);
    const auto outcome = runJob(
        [account, stored](const QString& service) {
            auto* job = new QKeychain::WritePasswordJob(service);
            job->setKey(account);
            job->setBinaryData(stored);
            return job;
        },
        error);
    return outcome && outcome->error == QKeychain::NoError;
}

std::optional<QVariantMap> Keychain::load(const QString& account, QString* error)
{
    QString reason;
    const auto outcome = runJob(
        [account](const QString& service) {
            auto* job = new QKeychain::ReadPasswordJob(service);
            job->setKey(account);
            return job;
        },
        &reason);
    if (!outcome || outcome->error != QKeychain::NoError) {
        // A missing item is an answer, not a failure.
        if ((!outcome || outcome->error != QKeychain::EntryNotFound) && error)
            *error = reason;
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(outcome->data);
    if (!document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

bool Keychain::remove(const QString& account, QString* error)
{
    const auto outcome = runJob(
        [account](const QString& service) {
            auto* job = new QKeychain::DeletePasswordJob(service);
            job->setKey(account);
            return job;
        },
        error);
    return outcome && outcome->error == QKeychain::NoError;
}

}  // namespace platform
