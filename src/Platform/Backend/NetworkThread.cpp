/*
 * Runs HTTP on a thread of its own and hands each answer back to a blocked caller. send queues
 * start onto the context object living in that thread, then waits on a shared Call until the
 * reply's finished handler fills it or the deadline passes. The handler holds its own reference to
 * the Call, so a late answer still lands in live memory. One manager, made on first use as a
 * direct child of the context, serves every request, and the destructor deletes it with its
 * replies in that thread before stopping it.
 */
#include "Platform/Backend/NetworkThread.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

namespace backend {

namespace {

// One request in flight; shared, so that an answer arriving after its caller gave up lands somewhere.
struct Call {
    QMutex mutex;
    QWaitCondition answered;
    // Set together with response under the mutex, so a woken waiter that sees it true reads a
    // complete answer.
    bool done = false;
    NetworkThread::Response response;
};

QNetworkAccessManager* managerOf(QObject* context)
{
    // start runs only in the network thread through the queued call, so the first request makes
    // the manager and later ones reuse it.
    auto* manager = context->findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly);
    if (!manager)
        manager = new QNetworkAccessManager(context);
    return manager;
}

void start(QObject* context, const NetworkThread::Request& request, int timeoutMilliseconds,
           const std::shared_ptr<Call>& call)
{
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // The service never redirects; the keys are not handed on to wherever a redirect points.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setTransferTimeout(timeoutMilliseconds);
    QNetworkReply* reply = managerOf(context)->sendCustomRequest(networkRequest, request.method, request.body);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, call] {
        NetworkThread::Response response;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A missing status attribute means no HTTP answer came, leaving answered false; the error
        // string is copied even on success.
        response.answered = status.isValid();
        response.status = status.toInt();
        if (reply->isOpen())
            response.body = reply->readAll();
        response.failure = reply->errorString();
        reply->deleteLater();
        QMutexLocker lock(&call->mutex);
        call->response = std::move(response);
        call->done = true;
        call->answered.wakeAll();
    });
}

}  // namespace

NetworkThread::NetworkThread()
    : m_thread(std::make_unique<QThread>())
    , m_context(std::make_unique<QObject>())
{
    m_thread->setObjectName(QStringLiteral("backend network"));
    m_context->moveToThread(m_thread.get());
    m_thread->start();
}

NetworkThread::~NetworkThread()
{
    QObject* context = m_context.get();
    QMetaObject::invokeMethod(
        context,
        [context] {
            // Replies still open end with their manager, in the thread they belong to.
            qDeleteAll(context->children());
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    m_thread->wait();
}

NetworkThread::Response NetworkThread::send(const Request& request, int timeoutMilliseconds)
{
    auto call = std::make_shared<Call>();
    QObject* context = m_context.get();
    QMetaObject::invokeMethod(
        context, [context, request, timeoutMilliseconds, call] { start(context, request, timeoutMilliseconds, call); },
        Qt::QueuedConnection);
    // The deadline starts when the request is queued, so time spent waiting for the network thread
    // counts against the same timeout.
    const QDeadlineTimer deadline(timeoutMilliseconds);
    QMutexLocker lock(&call->mutex);
    while (!call->done) {
        // A wait that times out returns without the answer; the handler may still fill call later.
        if (!call->answered.wait(&call->mutex, deadline)) {
            Response late;
            late.failure = QStringLiteral("The server did not answer in time.");
            return late;
        }
    }
    return call->response;
}

}  // namespace backend
