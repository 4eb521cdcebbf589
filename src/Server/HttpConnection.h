#pragma once

#include "Server/ConnectionTable.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>

namespace backend {
class Error;
}

namespace server {

class HttpServer;

// One connection of the HTTP server, over a plain or a TLS stream: reads its requests one after another, hands each
// whole one on, and writes the answers back in the order of the requests. Used on the network thread only.
template <class Stream>
class HttpConnection : public std::enable_shared_from_this<HttpConnection<Stream>> {
public:
    HttpConnection(HttpServer& server, ConnectionTable::Id id, const QByteArray& group, const QString& peerAddress,
                   Stream stream);

    // Begins with the TLS handshake when there is one, then reads requests.
    void start();
    void close();

private:
    struct Owed {
        bool ready = false;
        int status = 0;
        QByteArray body;
        unsigned version = 11;
        bool closeAfter = false;
    };

    void readNext();
    void read();
    void parse();
    // Takes a whole request: its answer is owed from now.
    void take();
    // Answers with the failure after the answers owed before it, then ends the connection.
    void refuse(int status, const backend::Error& error);
    void writeNext();
    // Ends the connection once the peer has had its last answer: what it still sends is read and dropped for a
    // moment, so that closing does not reset the connection before the answer has been read.
    void linger();
    void drain();
    void startClock(int ms);

    HttpServer& m_server;
    ConnectionTable::Id m_id;
    QByteArray m_group;
    QString m_peerAddress;
    Stream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    std::optional<boost::beast::http::response<boost::beast::http::string_body>> m_response;  // while written
    std::deque<std::shared_ptr<Owed>> m_owed;
    boost::asio::steady_timer m_clock;
    std::shared_ptr<std::atomic<bool>> m_hungUp = std::make_shared<std::atomic<bool>>(false);
    std::array<char, 4096> m_discard{};
    bool m_paused = false;  // until an answer is out: as many requests as may be are waiting for theirs
    bool m_requestStarted = false;
    bool m_headerChecked = false;
    bool m_stopReading = false;
    bool m_writing = false;
    bool m_closed = false;
};

}  // namespace server
