#pragma once

#include "Server/ApiRequest.h"
#include "Server/ConnectionTable.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace server {

// HTTP/1.1 for strangers, on a thread of its own: strict parsing, every request's size bounded before it is
// read, a clock on the peer from the first byte of a request until all of it is in and from the last answer
// until the next request, answers in the order of their requests, and the connections held within bounds.
class HttpServer {
public:
    struct Limits {
        qint64 maximumBody = 0;
        qint64 maximumHeaders = 64 * 1024;
        int timeoutMs = 30'000;
        int perGroup = 64;  // connections from one IPv4 address or IPv6 /64
        int inAll = 1000;
        int requestsPerConnection = 4;  // read ahead of their answers
    };
    // Sends a request's answer; may be called on any thread, once.
    using Reply = std::function<void(int status, const QByteArray& body)>;
    // Takes a whole request. hungUp turns true once nobody waits for the answer. Runs on the network thread: it
    // must hand the work on and return.
    using Handler = std::function<void(const ApiRequest& request, const QByteArray& peerGroup,
                                       const std::shared_ptr<const std::atomic<bool>>& hungUp, Reply reply)>;

    explicit HttpServer(Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Serves HTTPS with the PEM certificate (chain) and private key; gives an explanation when they cannot be used.
    std::optional<QString> useTls(const QString& certificatePath, const QString& keyPath);
    // Starts serving within the limits; the port it listens on, or 0 when it cannot.
    quint16 listen(const QHostAddress& address, quint16 port, const Limits& limits);
    // Stops serving: nothing more is read, answered or handed on.
    void stop();

    // For the connections.
    const Limits& limits() const;
    const Handler& handler() const;
    ConnectionTable& table();
    boost::asio::io_context& context();

private:
    void accept();
    void serve(boost::asio::ip::tcp::socket socket);

    Limits m_limits;
    Handler m_handler;
    ConnectionTable m_table;
    // Ahead of the context, so that it outlives every connection that uses it.
    std::optional<boost::asio::ssl::context> m_tls;
    boost::asio::io_context m_context;
    boost::asio::ip::tcp::acceptor m_acceptor;
    // Waits a moment after a failed accept (out of descriptors), rather than spin.
    boost::asio::steady_timer m_acceptPause;
    ConnectionTable::Id m_nextId = 1;
    std::thread m_thread;
};

}  // namespace server
