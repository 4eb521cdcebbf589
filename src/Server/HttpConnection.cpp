/*
 * Serves one accepted connection by parsing each request from the buffer with Beast's request
 * parser, checking its size and framing, turning it into an ApiRequest and handing it to the
 * server's handler. Every request whose answer is owed gets a slot queued in request order. The
 * handler's reply fills its slot on the network thread through a post, and writeNext sends only
 * the front slot once it is ready. A single steady timer is the peer's clock: it runs while a
 * request is partly in or while nothing is owed, and is cancelled while the server works. Each
 * asynchronous handler holds shared_from_this, so the object lives while any operation on it is
 * pending.
 */
#include "Server/HttpConnection.h"

#include "Platform/Backend/Error.h"
#include "Server/ApiReply.h"
#include "Server/HttpServer.h"
#include "Server/RequestChecks.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/write.hpp>

#include <QUrl>

#include <algorithm>
#include <chrono>

namespace server {

namespace http = boost::beast::http;
using backend::Error;
using boost::system::error_code;
using Tcp = boost::asio::ip::tcp::socket;
using Tls = boost::asio::ssl::stream<Tcp>;

namespace {

// Longest wait for the peer to close after the last answer, unless the time-out is shorter.
constexpr int lingerMs = 2000;
// Most bytes asked of one read.
constexpr std::size_t readSize = 16 * 1024;

// Broken framing is reported under the same code as broken JSON.
Error malformed(const QString& message)
{
    return Error(Error::Code::InvalidJson, message);
}

// Any method but these four reaches the handler as OTHER, not under its own name.
QByteArray methodName(http::verb method)
{
    switch (method) {
    case http::verb::get:
        return "GET";
    case http::verb::put:
        return "PUT";
    case http::verb::delete_:
        return "DELETE";
    case http::verb::post:
        return "POST";
    default:
        return "OTHER";
    }
}

// Split before decoding, so that an escaped slash stays inside its segment.
QStringList pathSegments(std::string_view target)
{
    // The path ends at the first ? or #, so /a/b?x=1 gives /a/b.
    const std::string_view path = target.substr(0, target.find_first_of("?#"));
    QStringList segments;
    // mid(1) drops the leading slash, so /classes/a%2Fb gives classes and a/b; a target of / gives
    // one empty segment.
    const QByteArray encoded = QByteArray(path.data(), qsizetype(path.size())).mid(1);
    for (const QByteArray& segment : encoded.split('/'))
        segments.append(QUrl::fromPercentEncoding(segment));
    return segments;
}

// A length given once, as digits only: a list of lengths, even equal ones, could be read otherwise by whoever
// stands between the peer and this server.
bool plainFraming(const http::request_parser<http::string_body>& parser)
{
    const auto& fields = parser.get();
    // Any Transfer-Encoding, chunked included, is refused, as is a second Content-Length.
    if (fields.count(http::field::transfer_encoding) > 0 || fields.count(http::field::content_length) > 1)
        return false;
    const auto length = fields.find(http::field::content_length);
    // No Content-Length is a request without a body; a value such as +5 or "5, 5" fails the digit
    // check.
    return length == fields.end() ||
           std::all_of(length->value().begin(), length->value().end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The buffer's maximum is the header limit plus one read, 64 KB + 16 KB = 80 KB with the default
// limits.
template <class Stream>
HttpConnection<Stream>::HttpConnection(HttpServer& server, ConnectionTable::Id id, const QByteArray& group,
                                       const QString& peerAddress, Stream stream)
    : m_server(server)
    , m_id(id)
    , m_group(group)
    , m_peerAddress(peerAddress)
    , m_stream(std::move(stream))
    , m_buffer(std::size_t(server.limits().maximumHeaders) + readSize)
    , m_clock(server.context())
{
}

template <class Stream>
void HttpConnection<Stream>::start()
{
    // The handshake and the first request are the peer's to send within the time-out.
    startClock(m_server.limits().timeoutMs);
    // if constexpr keeps the handshake out of the plain TCP instantiation, whose socket has none.
    if constexpr (std::is_same_v<Stream, Tls>) {
        m_stream.async_handshake(boost::asio::ssl::stream_base::server, [self = this->shared_from_this()](error_code error) {
            // A failed handshake ends the connection without an answer; one that never finishes is
            // ended by the clock set above.
            if (error)
                self->close();
            else
                self->readNext();
        });
    } else {
        readNext();
    }
}

template <class Stream>
void HttpConnection<Stream>::close()
{
    // A second call, from the clock or a failed operation, does nothing.
    if (m_closed)
        return;
    m_closed = true;
    *m_hungUp = true;
    m_clock.cancel();
    error_code ignored;
    // Closing the TCP socket aborts pending reads and writes, whose handlers then see m_closed or
    // an error; no TLS close is sent.
    boost::beast::get_lowest_layer(m_stream).close(ignored);
    m_server.table().remove(m_id);
}

template <class Stream>
void HttpConnection<Stream>::startClock(int ms)
{
    // Setting the expiry cancels a pending wait, whose handler gets operation_aborted and so
    // closes nothing.
    m_clock.expires_after(std::chrono::milliseconds(ms));
    m_clock.async_wait([self = this->shared_from_this()](error_code error) {
        // A clock set again after it ran out, before this was called, runs on.
        if (!error && self->m_clock.expiry() <= std::chrono::steady_clock::now())
            self->close();
    });
}

template <class Stream>
void HttpConnection<Stream>::readNext()
{
    if (m_closed || m_stopReading)
        return;
    // With as many answers owed as allowed, 4 by default, reading stops until writeNext has sent
    // one and sees m_paused.
    if (int(m_owed.size()) >= m_server.limits().requestsPerConnection) {
        m_paused = true;
        return;
    }
    // Each request gets a fresh parser, as a Beast parser reads one message.
    m_parser.emplace();
    m_parser->header_limit(std::uint32_t(m_server.limits().maximumHeaders));
    m_parser->body_limit(std::uint64_t(m_server.limits().maximumBody));
    m_headerChecked = false;
    // What the peer sent on ahead of its answers is the start of this request.
    m_requestStarted = m_buffer.size() > 0;
    // While answers are owed the clock stays off; writeNext starts it after the last one.
    if (m_requestStarted && m_owed.empty())
        startClock(m_server.limits().timeoutMs);
    if (m_requestStarted)
        parse();
    else
        read();
}

template <class Stream>
void HttpConnection<Stream>::read()
{
    // Asking no more than the room left keeps prepare under the buffer's maximum, over which it
    // would throw.
    const std::size_t room = m_buffer.max_size() - m_buffer.size();
    m_stream.async_read_some(m_buffer.prepare(std::min(room, readSize)),
                             [self = this->shared_from_this()](error_code error, std::size_t received) {
                                 // A read that completes after close, or after refuse has reset
                                 // the parser, is ignored.
                                 if (self->m_closed || !self->m_parser)
                                     return;
                                 // Gone, or no more requests: unstarted work for it is dropped.
                                 if (error) {
                                     self->close();
                                     return;
                                 }
                                 self->m_buffer.commit(received);
                                 // The first bytes of a request start the peer's clock, but only
                                 // when no answer is owed.
                                 if (!self->m_requestStarted) {
                                     self->m_requestStarted = true;
                                     // The server's own work is not the peer's time.
                                     if (self->m_owed.empty())
                                         self->startClock(self->m_server.limits().timeoutMs);
                                 }
                                 self->parse();
                             });
}

template <class Stream>
void HttpConnection<Stream>::parse()
{
    // Bytes after a finished message stay in the buffer and begin the next request.
    while (m_buffer.size() > 0 && !m_parser->is_done()) {
        error_code error;
        const std::size_t used = m_parser->put(m_buffer.data(), error);
        m_buffer.consume(used);
        // The parser wants more than the buffer holds, so the loop ends and another read follows.
        if (error == http::error::need_more)
            break;
        if (error == http::error::body_limit) {
            refuse(413, RequestChecks::tooLarge());
            return;
        }
        if (error == http::error::header_limit) {
            refuse(431, Error(Error::Code::RequestTooLarge, QStringLiteral("The request's headers are over 64 KB.")));
            return;
        }
        // Framing is checked on the first pass that finds the header done; m_headerChecked skips
        // it on later passes over the body.
        if (error == http::error::bad_content_length || (m_parser->is_header_done() && !m_headerChecked && !plainFraming(*m_parser))) {
            refuse(400, malformed(QStringLiteral("A request gives its body's length in one Content-Length header.")));
            return;
        }
        if (error) {
            refuse(400, malformed(QStringLiteral("The request is not HTTP/1.1 as it must be written.")));
            return;
        }
        m_headerChecked = m_parser->is_header_done();
    }
    // A loop stopped on an empty buffer also leads to another read.
    if (m_parser->is_done())
        take();
    else
        read();
}

template <class Stream>
void HttpConnection<Stream>::take()
{
    http::request<http::string_body> message = m_parser->release();
    m_parser.reset();
    m_requestStarted = false;
    // The request is whole; the time until its answer is the server's, not the peer's.
    m_clock.cancel();
    const auto owed = std::make_shared<Owed>();
    owed->version = message.version();
    // An HTTP/1.0 request without keep-alive, or any with Connection: close, ends the connection
    // after its answer.
    owed->closeAfter = !message.keep_alive();
    m_owed.push_back(owed);
    m_server.table().busy(m_id);
    // Nothing after a closing request is read.
    if (owed->closeAfter)
        m_stopReading = true;

    QList<QPair<QByteArray, QByteArray>> headers;
    for (const auto& field : message)
        headers.append({QByteArray(field.name_string().data(), qsizetype(field.name_string().size())),
                        QByteArray(field.value().data(), qsizetype(field.value().size()))});
    const ApiRequest request(methodName(message.method()), pathSegments(std::string_view(message.target().data(), message.target().size())), headers,
                             QByteArray::fromStdString(message.body()), m_peerAddress);
    auto self = this->shared_from_this();
    // The reply may come on any thread; posting puts the slot's fields and the write back on the
    // network thread. The captured self keeps the connection alive until then, and writeNext does
    // nothing once it is closed.
    m_server.handler()(request, m_group, m_hungUp, [self, owed](int status, const QByteArray& body) {
        boost::asio::post(self->m_server.context(), [self, owed, status, body] {
            owed->ready = true;
            owed->status = status;
            owed->body = body;
            self->writeNext();
        });
    });
    // The next request is read before this one is answered, up to the owed limit.
    readNext();
}

template <class Stream>
void HttpConnection<Stream>::refuse(int status, const Error& error)
{
    // Without a parser, a read still pending drops what it gets.
    m_parser.reset();
    m_stopReading = true;
    m_clock.cancel();
    m_server.table().busy(m_id);
    const auto owed = std::make_shared<Owed>();
    owed->ready = true;
    owed->status = status;
    owed->body = ApiReply::failure(error).body();
    owed->closeAfter = true;
    m_owed.push_back(owed);
    writeNext();
}

template <class Stream>
void HttpConnection<Stream>::writeNext()
{
    // One write at a time, and only the front answer, so a later ready answer waits for those
    // before it.
    if (m_writing || m_closed || m_owed.empty() || !m_owed.front()->ready)
        return;
    const Owed& next = *m_owed.front();
    // The answer uses its own request's HTTP version; a status Beast does not know becomes
    // unknown.
    m_response.emplace(http::int_to_status(unsigned(next.status)), next.version);
    m_response->set(http::field::content_type, "application/json");
    m_response->keep_alive(!next.closeAfter);
    m_response->body().assign(next.body.constData(), std::size_t(next.body.size()));
    // Sets Content-Length from the body.
    m_response->prepare_payload();
    m_writing = true;
    http::async_write(m_stream, *m_response, [self = this->shared_from_this()](error_code error, std::size_t) {
        self->m_writing = false;
        self->m_response.reset();
        if (self->m_closed)
            return;
        if (error) {
            self->close();
            return;
        }
        // The front is the answer just written, as only this handler pops the queue.
        const bool closeAfter = self->m_owed.front()->closeAfter;
        self->m_owed.pop_front();
        if (closeAfter) {
            self->linger();
            return;
        }
        if (self->m_owed.empty()) {
            // Idle, or the rest of a request begun meanwhile must come within the time-out.
            self->startClock(self->m_server.limits().timeoutMs);
            self->m_server.table().idle(self->m_id);
        }
        // One answer out brings the count under the limit, so a paused reader resumes.
        if (self->m_paused) {
            self->m_paused = false;
            self->readNext();
        }
        self->writeNext();
    });
}

template <class Stream>
void HttpConnection<Stream>::linger()
{
    error_code ignored;
    // Only the sending side of the TCP socket is shut, so the peer sees the end while its bytes
    // can still be read.
    boost::beast::get_lowest_layer(m_stream).shutdown(boost::asio::socket_base::shutdown_send, ignored);
    // With the defaults the wait is min(2000, 30000) = 2000 ms.
    startClock(std::min(lingerMs, m_server.limits().timeoutMs));
    drain();
}

template <class Stream>
void HttpConnection<Stream>::drain()
{
    // Bytes are read below any TLS and dropped undecrypted; any error, end of stream included,
    // closes.
    boost::beast::get_lowest_layer(m_stream).async_read_some(boost::asio::buffer(m_discard),
                                            [self = this->shared_from_this()](error_code error, std::size_t) {
                                                if (error)
                                                    self->close();
                                                else if (!self->m_closed)
                                                    self->drain();
                                            });
}

// The template's members are defined here, so both streams the server uses are instantiated here.
template class HttpConnection<Tcp>;
template class HttpConnection<Tls>;

}  // namespace server
