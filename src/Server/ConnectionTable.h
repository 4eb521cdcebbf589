#pragma once

#include <boost/asio/ip/address.hpp>

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <functional>
#include <list>

namespace server {

// The connections the server holds, by the address group they come from (an IPv4 address, an IPv6 /64), and in
// the order they last went idle. Every operation costs the same however many connections there are. Used on the
// network thread only.
class ConnectionTable {
public:
    using Id = std::uint64_t;

    ConnectionTable(int perGroup, int inAll);

    // An IPv4 address mapped into IPv6 as the IPv4 address it is; any other as it is.
    static boost::asio::ip::address unmapped(const boost::asio::ip::address& address);
    // The group a peer belongs to: an IPv4 address (also when mapped into IPv6), or the first 64 bits of an IPv6 one.
    static QByteArray groupOf(const boost::asio::ip::address& address);

    // Takes a new connection in, idle; false when its group holds all it may. When the server is full, the
    // connection idle longest is closed through its close function to make room, and without one idle, false.
    bool admit(Id id, const QByteArray& group, std::function<void()> close);
    // Work for the connection is under way: it is not closed to make room.
    void busy(Id id);
    // The connection waits on its peer from now.
    void idle(Id id);
    void remove(Id id);

private:
    struct Entry {
        QByteArray group;
        std::function<void()> close;
        std::list<Id>::iterator idleAt;
        bool isIdle = false;
    };

    int m_perGroup;
    int m_inAll;
    QHash<Id, Entry> m_entries;
    QHash<QByteArray, int> m_perGroupCount;
    std::list<Id> m_idle;  // longest idle first
};

}  // namespace server
