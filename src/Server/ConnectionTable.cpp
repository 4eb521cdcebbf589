/*
 * Each connection's entry stores its group, its close function and, while idle, its iterator into
 * m_idle. That iterator lets busy, idle and remove unlink it from the list directly.
 * m_perGroupCount holds only groups that still have connections, because remove drops a count when
 * it reaches zero.
 */
#include "Server/ConnectionTable.h"

namespace server {

ConnectionTable::ConnectionTable(int perGroup, int inAll)
    : m_perGroup(perGroup)
    , m_inAll(inAll)
{
}

boost::asio::ip::address ConnectionTable::unmapped(const boost::asio::ip::address& address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
    return address;
}

QByteArray ConnectionTable::groupOf(const boost::asio::ip::address& peer)
{
    const boost::asio::ip::address address = unmapped(peer);
    if (address.is_v4())
        return QByteArray::fromStdString(address.to_v4().to_string());
    const auto bytes = address.to_v6().to_bytes();
    // The first 8 bytes are the /64 prefix in hex: 2001:db8:1:2::5 gives "20010db800010002/64".
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), 8).toHex() + "/64";
}

bool ConnectionTable::admit(Id id, const QByteArray& group, std::function<void()> close)
{
    // The group limit is checked before any eviction, so a connection that is refused never closes
    // another.
    if (m_perGroupCount.value(group) >= m_perGroup)
        return false;
    if (m_entries.size() >= m_inAll) {
        if (m_idle.empty())
            return false;
        // Its close function removes it from the table.
        const Id longest = m_idle.front();
        // The function is copied, and the entry removed, before the call. When the close function
        // calls remove itself, it finds nothing to do.
        const std::function<void()> evict = m_entries.value(longest).close;
        remove(longest);
        evict();
    }
    ++m_perGroupCount[group];
    Entry& entry = m_entries[id];
    entry.group = group;
    entry.close = std::move(close);
    // A new connection goes to the back of the idle list, so it is the last one chosen for
    // eviction.
    idle(id);
    return true;
}

void ConnectionTable::busy(Id id)
{
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end() || !entry->isIdle)
        return;
    m_idle.erase(entry->idleAt);
    entry->isIdle = false;
}

void ConnectionTable::idle(Id id)
{
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return;
    // Going idle again moves the id to the back; without the erase it would sit in the list twice.
    if (entry->isIdle)
        m_idle.erase(entry->idleAt);
    entry->idleAt = m_idle.insert(m_idle.end(), id);
    entry->isIdle = true;
}

void ConnectionTable::remove(Id id)
{
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return;
    if (entry->isIdle)
        m_idle.erase(entry->idleAt);
    const auto count = m_perGroupCount.find(entry->group);
    if (count != m_perGroupCount.end() && --*count <= 0)
        m_perGroupCount.erase(count);
    m_entries.erase(entry);
}

}  // namespace server
