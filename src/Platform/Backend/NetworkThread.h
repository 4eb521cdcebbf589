#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <utility>

class QObject;
class QThread;

namespace backend {

// A thread of the client's own that carries HTTP requests, so that a caller may block for an answer without
// running its event loop, whichever thread it is on.
class NetworkThread {
public:
    struct Request {
        QByteArray method;
        QUrl url;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };
    struct Response {
        // False when no HTTP answer came: no connection, a broken one, or the time ran out.
        bool answered = false;
        int status = 0;
        QByteArray body;
        QString failure;
    };

    NetworkThread();
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // Blocks the calling thread until the answer has come or the time is up.
    Response send(const Request& request, int timeoutMilliseconds);

private:
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_context;  // lives in the thread; requests are queued to it
};

}  // namespace backend
