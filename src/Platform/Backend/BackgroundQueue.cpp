#include "Platform/Backend/BackgroundQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace backend {

namespace {

struct Worker {
    QMutex mutex;
    std::unique_ptr<QThread> thread;
    std::unique_ptr<QObject> context;  // lives in the thread; work is queued to it
    std::atomic<int> outstanding{0};
    // Raised by stop(), so that deliveries of the stopped worker still pending are dropped.
    std::atomic<int> generation{0};
};

Worker& worker()
{
    static Worker instance;
    return instance;
}

void deliverOnMainThread(int generation, BackgroundQueue::Delivery delivery)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        --worker().outstanding;
        return;
    }
    QMetaObject::invokeMethod(
        application,
        [generation, delivery = std::move(delivery)] {
            if (generation != worker().generation)
                return;
            // Counted off before it runs, so that a delivery may itself start and wait for more work.
            --worker().outstanding;
            if (delivery)
                delivery();
        },
        Qt::QueuedConnection);
}

}  // namespace

void BackgroundQueue::run(Work work)
{
    Worker& w = worker();
    QMutexLocker lock(&w.mutex);
    if (!w.thread) {
        w.thread = std::make_unique<QThread>();
        w.thread->setObjectName(QStringLiteral("backend worker"));
        w.context = std::make_unique<QObject>();
        w.context->moveToThread(w.thread.get());
        w.thread->start();
    }
    ++w.outstanding;
    const int generation = w.generation;
    QMetaObject::invokeMethod(
        w.context.get(),
        [generation, work = std::move(work)] { deliverOnMainThread(generation, work()); },
        Qt::QueuedConnection);
}

bool BackgroundQueue::waitUntilIdle(int timeoutMilliseconds)
{
    const QDeadlineTimer deadline(timeoutMilliseconds);
    while (worker().outstanding > 0) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (worker().outstanding > 0)
            QThread::msleep(1);
    }
    return true;
}

void BackgroundQueue::stop(const std::function<void()>& last)
{
    Worker& w = worker();
    QMutexLocker lock(&w.mutex);
    if (!w.thread)
        return;
    // Queued behind the work already started, so that all of it runs first.
    QMetaObject::invokeMethod(
        w.context.get(),
        [last] {
            if (last)
                last();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    w.thread->wait();
    w.context.reset();
    w.thread.reset();
    ++w.generation;
    w.outstanding = 0;
}

}  // namespace backend
