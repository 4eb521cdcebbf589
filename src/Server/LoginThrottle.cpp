/*
 * Brings an address to the form the database counts it under, then asks the store for a try or
 * records a failure there.
 */
#include "Server/LoginThrottle.h"

#include "Server/PostgresStore.h"

#include <QHostAddress>

#include <algorithm>

namespace server {

QString LoginThrottle::addressKey(const QString& address)
{
    const QHostAddress host(address);
    bool mapped = false;
    const quint32 ipv4 = host.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(ipv4).toString();
    // Text that is no IPv6 address is kept as it stands.
    if (host.protocol() != QAbstractSocket::IPv6Protocol)
        return address;
    Q_IPV6ADDR bytes = host.toIPv6Address();
    // Zeroing the last eight bytes keeps the /64: 2001:db8:1:2:3:4:5:6 gives 2001:db8:1:2::/64.
    std::fill(bytes.c + 8, bytes.c + 16, quint8(0));
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

std::optional<Error> LoginThrottle::takeTry(const QString& address)
{
    std::optional<Error> error;
    const bool taken = PostgresStore::takeLoginTry(addressKey(address), {freeFailures, windowSeconds, firstPaceSeconds,
                                                                          longestPaceSeconds}, error);
    if (error || taken)
        return error;
    return Error(Error::Code::ServerBusy, QStringLiteral("Too many failed log-ins from this address; try again shortly."));
}

void LoginThrottle::failed(const QString& address)
{
    // A count that cannot be kept is in the server's log; the caller's answer stays the one it has earned.
    PostgresStore::countLoginFailure(addressKey(address), windowSeconds);
}

}  // namespace server
