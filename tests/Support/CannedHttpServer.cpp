/*
 * Serves canned HTTP on a loopback port from a thread of its own. Every QTcpServer and socket
 * lives under m_context on that thread, while the test's thread changes behaviour through Shared
 * under its mutex. A new connection is aborted when refusing, spliced to another server by passOn
 * when passOnTo is set, and otherwise buffered until complete() sees a whole request. That request
 * is then recorded and answered unless silent. The constructor blocks until the port is known; the
 * destructor tears everything down on the server thread.
 */
#include "Support/CannedHttpServer.h"

#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// Shared by the server thread's lambdas, which hold their own shared_ptr to it, and the test's
// thread; each field is touched only under mutex.
struct CannedHttpServer::Shared {
    mutable QMutex mutex;
    bool silent = false;
    bool refusing = false;
    QUrl passOnTo;
    int status = 200;
    QByteArray body = "{}";
    QList<QByteArray> requests;
};

namespace {

// The whole request once its head and the body its Content-Length announces have come.
bool complete(const QByteArray& received)
{
    // Example: a head ending at index 100 with "Content-Length: 2" needs 100 + 4 + 2 = 106 bytes
    // before it counts as complete; with no Content-Length line the body length stays 0.
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    qsizetype length = 0;
    for (const QByteArray& line : received.left(headEnd).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Matched case-insensitively; cutting the 15 characters of "content-length:" leaves the
        // number.
        if (trimmed.toLower().startsWith("content-length:"))
            length = trimmed.mid(15).trimmed().toLongLong();
    }
    return received.size() >= headEnd + 4 + length;
}

void passOn(QTcpSocket* client, const QUrl& server)
{
    // Parented to the client, so the upstream socket goes when the client is deleted after its
    // disconnect.
    auto* upstream = new QTcpSocket(client);
    QObject::connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
        if (upstream->state() == QAbstractSocket::ConnectedState)
            upstream->write(client->readAll());
    });
    // Bytes that came before the upstream connected stayed buffered in the client, since the
    // readyRead handler wrote nothing then, and are flushed here.
    QObject::connect(upstream, &QTcpSocket::connected, client, [client, upstream] { upstream->write(client->readAll()); });
    QObject::connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
    QObject::connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
    QObject::connect(upstream, &QTcpSocket::errorOccurred, client, [client] { client->disconnectFromHost(); });
    QObject::connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
    upstream->connectToHost(server.host(), quint16(server.port()));
}

}  // namespace

CannedHttpServer::CannedHttpServer()
    : m_shared(std::make_shared<Shared>())
    , m_thread(std::make_unique<QThread>())
    , m_context(std::make_unique<QObject>())
{
    m_context->moveToThread(m_thread.get());
    m_thread->start();
    QSemaphore listening;
    QObject* context = m_context.get();
    // listening is a local captured by reference; the acquire below keeps it alive until release
    // and makes sure m_port is set before address() can be asked.
    QMetaObject::invokeMethod(context, [this, context, shared = m_shared, &listening] {
        auto* server = new QTcpServer(context);
        server->listen(QHostAddress::LocalHost);
        m_port = server->serverPort();
        QObject::connect(server, &QTcpServer::newConnection, server, [server, shared] {
            while (QTcpSocket* socket = server->nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QMutexLocker lock(&shared->mutex);
                // The mode is chosen once per connection, when it is accepted. For connections
                // given canned answers, status, body and silent are read again each time a request
                // completes.
                if (shared->refusing) {
                    socket->abort();
                    continue;
                }
                if (!shared->passOnTo.isEmpty()) {
                    passOn(socket, shared->passOnTo);
                    continue;
                }
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, shared] {
                    // The partial request is kept in a dynamic property of the socket between
                    // readyRead calls and emptied once a whole request is taken.
                    QByteArray received = socket->property("received").toByteArray() + socket->readAll();
                    socket->setProperty("received", received);
                    if (!complete(received))
                        return;
                    socket->setProperty("received", QByteArray());
                    QMutexLocker lock(&shared->mutex);
                    shared->requests.append(received);
                    // A silent request is still recorded, and its connection stays open with no
                    // answer.
                    if (shared->silent)
                        return;
                    socket->write("HTTP/1.1 " + QByteArray::number(shared->status) +
                                  " Canned\r\nContent-Type: application/json\r\nContent-Length: " +
                                  QByteArray::number(shared->body.size()) + "\r\nConnection: close\r\n\r\n" +
                                  shared->body);
                    socket->disconnectFromHost();
                });
            }
        });
        listening.release();
    });
    listening.acquire();
}

CannedHttpServer::~CannedHttpServer()
{
    QObject* context = m_context.get();
    QMetaObject::invokeMethod(context, [context] {
        // The server and its sockets belong to the server thread, so they are deleted there before
        // its loop quits; wait then joins the thread.
        qDeleteAll(context->children());
        QThread::currentThread()->quit();
    });
    m_thread->wait();
}

QUrl CannedHttpServer::address() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void CannedHttpServer::answer(int status, const QByteArray& body)
{
    // Clears every other mode, so answer after refuse, staySilent or passOnTo returns to canned
    // answers.
    QMutexLocker lock(&m_shared->mutex);
    m_shared->silent = false;
    m_shared->refusing = false;
    m_shared->passOnTo.clear();
    m_shared->status = status;
    m_shared->body = body;
}

void CannedHttpServer::staySilent()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->silent = true;
    m_shared->refusing = false;
    m_shared->passOnTo.clear();
}

void CannedHttpServer::passOnTo(const QUrl& server)
{
    QMutexLocker lock(&m_shared->mutex);
    // Leaves silent as it was; it matters again only once answer or staySilent clears passOnTo.
    m_shared->refusing = false;
    m_shared->passOnTo = server;
}

void CannedHttpServer::refuse()
{
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->refusing = true;
    }
    // A server that stops does so for the connections a client keeps open too.
    QObject* context = m_context.get();
    // Blocking, so refuse returns only after every connection accepted by the listener has been
    // aborted on the server thread.
    QMetaObject::invokeMethod(
        context,
        [context] {
            for (auto* listener : context->findChildren<QTcpServer*>(Qt::FindDirectChildrenOnly)) {
                for (auto* socket : listener->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
                    socket->abort();
            }
        },
        Qt::BlockingQueuedConnection);
}

QList<QByteArray> CannedHttpServer::requests() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->requests;
}
