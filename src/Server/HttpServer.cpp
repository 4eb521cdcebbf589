/*
 * Runs the acceptor and every connection on one io_context, driven by a thread of its own. listen
 * sets the limits and a new connection table, binds, queues the first accept and starts that
 * thread. Each accepted socket becomes a plain or a TLS HttpConnection, depending on whether
 * useTls has set a TLS context, and starts only if the table admits it. The table gets a closer
 * that holds the connection weakly, so it never keeps a connection alive.
 */
#include "Server/HttpServer.h"

#include "Server/HttpConnection.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/stream.hpp>

#include <QFile>

#include <chrono>

namespace server {

using boost::asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr auto acceptPause = std::chrono::milliseconds(100);

QString peerText(const boost::asio::ip::address& address)
{
    return QString::fromStdString(ConnectionTable::unmapped(address).to_string());
}

}  // namespace

// The table starts from the default limits; listen replaces both.
HttpServer::HttpServer(Handler handler)
    : m_handler(std::move(handler))
    , m_table(m_limits.perGroup, m_limits.inAll)
    , m_acceptor(m_context)
    , m_acceptPause(m_context)
{
}

HttpServer::~HttpServer()
{
    stop();
}

void HttpServer::stop()
{
    // Stopping the context makes run return despite the work guard, leaving queued handlers unrun.
    m_context.stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<QString> HttpServer::useTls(const QString& certificatePath, const QString& keyPath)
{
    if (!QFile::exists(certificatePath) || !QFile::exists(keyPath))
        return QStringLiteral("cannot read the certificate or the key");
    boost::asio::ssl::context tls(boost::asio::ssl::context::tls_server);
    // SSLv2, SSLv3, TLS 1.0 and TLS 1.1 are switched off.
    tls.set_options(boost::asio::ssl::context::default_workarounds | boost::asio::ssl::context::no_sslv2 |
                    boost::asio::ssl::context::no_sslv3 | boost::asio::ssl::context::no_tlsv1 |
                    boost::asio::ssl::context::no_tlsv1_1 | boost::asio::ssl::context::single_dh_use);
    error_code error;
    tls.use_certificate_chain_file(certificatePath.toStdString(), error);
    if (!error)
        tls.use_private_key_file(keyPath.toStdString(), boost::asio::ssl::context::pem, error);
    // SSL_CTX_check_private_key also confirms that the key belongs to the certificate.
    if (error || SSL_CTX_check_private_key(tls.native_handle()) != 1)
        return QStringLiteral("the certificate or the key is not a PEM file that can be used");
    m_tls.emplace(std::move(tls));
    return std::nullopt;
}

quint16 HttpServer::listen(const QHostAddress& address, quint16 port, const Limits& limits)
{
    m_limits = limits;
    m_table = ConnectionTable(limits.perGroup, limits.inAll);
    error_code error;
    // A bad address sets error, every later step is skipped, and listen returns 0.
    const tcp::endpoint endpoint(boost::asio::ip::make_address(address.toString().toStdString(), error), port);
    if (!error)
        m_acceptor.open(endpoint.protocol(), error);
    if (!error)
        m_acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        m_acceptor.bind(endpoint, error);
    if (!error)
        m_acceptor.listen(boost::asio::socket_base::max_listen_connections, error);
    if (error)
        return 0;
    // With port 0 the system picks one, and this reads which.
    const quint16 listening = m_acceptor.local_endpoint(error).port();
    // The first accept is queued before the thread runs; the work guard keeps run going while
    // nothing is pending.
    accept();
    m_thread = std::thread([this] {
        const auto keepRunning = boost::asio::make_work_guard(m_context);
        m_context.run();
    });
    return listening;
}

const HttpServer::Limits& HttpServer::limits() const
{
    return m_limits;
}

const HttpServer::Handler& HttpServer::handler() const
{
    return m_handler;
}

ConnectionTable& HttpServer::table()
{
    return m_table;
}

boost::asio::io_context& HttpServer::context()
{
    return m_context;
}

void HttpServer::accept()
{
    m_acceptor.async_accept([this](error_code error, tcp::socket socket) {
        // The accept was cancelled, so accepting ends.
        if (error == boost::asio::error::operation_aborted)
            return;
        if (error) {
            // Any other failure waits 100 ms, then accepts again.
            m_acceptPause.expires_after(acceptPause);
            m_acceptPause.async_wait([this](error_code paused) {
                if (!paused)
                    accept();
            });
            return;
        }
        serve(std::move(socket));
        accept();
    });
}

void HttpServer::serve(tcp::socket socket)
{
    error_code error;
    // A peer already gone has no endpoint, and the socket closes as it goes out of scope.
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (error)
        return;
    // An answer goes out in more than one write: without this its end would wait for the peer's delayed
    // acknowledgement of its start.
    socket.set_option(tcp::no_delay(true), error);
    const QByteArray group = ConnectionTable::groupOf(peer.address());
    // Ids start at 1 and only grow.
    const ConnectionTable::Id id = m_nextId++;
    const auto start = [&](const auto& connection) {
        const std::weak_ptr weak = connection;
        const auto close = [weak] {
            if (const auto open = weak.lock())
                open->close();
        };
        // Refused: the socket closes with the connection.
        if (m_table.admit(id, group, close))
            connection->start();
    };
    if (m_tls)
        start(std::make_shared<HttpConnection<boost::asio::ssl::stream<tcp::socket>>>(
            *this, id, group, peerText(peer.address()), boost::asio::ssl::stream<tcp::socket>(std::move(socket), *m_tls)));
    else
        start(std::make_shared<HttpConnection<tcp::socket>>(*this, id, group, peerText(peer.address()), std::move(socket)));
}

}  // namespace server
