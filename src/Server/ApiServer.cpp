#include "Server/ApiServer.h"

#include "Server/ApiReply.h"
#include "Server/ApiRoutes.h"
#include "Server/RequestChecks.h"

#include <QElapsedTimer>

#include <new>

namespace server {

using backend::Error;

namespace {

// A request that has waited this long for a worker is answered 503: its caller would soon give up on it anyway.
constexpr qint64 maximumWaitMs = 4000;

ApiReply busyReply()
{
    return ApiReply::failure(Error(Error::Code::ServerBusy, QStringLiteral("The server is busy; try again shortly.")));
}

// A caller runs on half the workers at most, so that others find one free; what waits costs little but its request.
FairQueue::Limits workerLimits()
{
    return FairQueue::Limits{8, 4, 64, 512};
}

// A hash takes some tenths of a second and 64 MB: few run at once, and those waiting too long are answered busy.
FairQueue::Limits passwordWorkerLimits()
{
    return FairQueue::Limits{4, 3, 64, 256};
}

}  // namespace

ApiServer::ApiServer()
    : m_http([this](const ApiRequest& request, const QByteArray& peerGroup,
                    const std::shared_ptr<const std::atomic<bool>>& hungUp, const HttpServer::Reply& reply) {
        answer(request, peerGroup, hungUp, reply);
    })
    , m_workers(workerLimits())
    , m_passwordWorkers(passwordWorkerLimits())
{
    m_limits.maximumBody = RequestChecks::maximumBodySize;
}

ApiServer::~ApiServer()
{
    // Nothing more reaches the queues while they go.
    m_http.stop();
}

std::optional<QString> ApiServer::useTls(const QString& certificatePath, const QString& keyPath)
{
    return m_http.useTls(certificatePath, keyPath);
}

void ApiServer::setConnectionLimits(int timeoutMs, int maximumConnections)
{
    m_limits.timeoutMs = timeoutMs;
    m_limits.inAll = maximumConnections;
}

quint16 ApiServer::listen(const QHostAddress& address, quint16 port)
{
    return m_http.listen(address, port, m_limits);
}

void ApiServer::answer(const ApiRequest& request, const QByteArray& peerGroup,
                       const std::shared_ptr<const std::atomic<bool>>& hungUp, const HttpServer::Reply& reply)
{
    const bool hashesPassword = request.method() == "POST" && request.path().value(1) == "users";
    FairQueue& workers = hashesPassword ? m_passwordWorkers : m_workers;
    // A caller is its session when it shows one, else the address group it calls from.
    const auto session = RequestChecks::sessionTokenHash(request);
    const QByteArray caller = session ? "session " + *session : "address " + peerGroup;
    QElapsedTimer queued;
    queued.start();
    const bool taken = workers.push(caller, [request, hungUp, reply, queued] {
        if (*hungUp)
            return;
        // The answer's text is made here too, so that a failure of memory ends this request and nothing else.
        try {
            const ApiReply answer = queued.hasExpired(maximumWaitMs) ? busyReply() : ApiRoutes::handle(request);
            reply(answer.status(), answer.body());
        } catch (const std::bad_alloc&) {
            const ApiReply shortOfMemory = ApiReply::failure(
                Error(Error::Code::ServerBusy, QStringLiteral("The server is short of memory; try again later.")));
            reply(shortOfMemory.status(), shortOfMemory.body());
        }
    });
    if (!taken) {
        const ApiReply busy = busyReply();
        reply(busy.status(), busy.body());
    }
}

}  // namespace server
