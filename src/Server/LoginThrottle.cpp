#include "Server/LoginThrottle.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace server {

namespace {

struct Count {
    qint64 since = 0;
    int failures = 0;
};

// Names and addresses seen at most; beyond, the counts that have run out go, and if none has, all of them.
constexpr qsizetype maximumKept = 100'000;

struct Counts {
    QMutex mutex;
    QHash<QString, Count> byName;
    QHash<QString, Count> byAddress;
};

Counts& counts()
{
    static Counts instance;
    return instance;
}

bool current(const Count& count, qint64 now)
{
    return now - count.since < LoginThrottle::windowMs;
}

int failuresOf(const QHash<QString, Count>& table, const QString& key, qint64 now)
{
    const auto it = table.constFind(key);
    return it != table.cend() && current(*it, now) ? it->failures : 0;
}

void count(QHash<QString, Count>& table, const QString& key, qint64 now)
{
    if (table.size() >= maximumKept) {
        table.removeIf([now](const QHash<QString, Count>::iterator it) { return !current(it.value(), now); });
        if (table.size() >= maximumKept)
            table.clear();
    }
    Count& entry = table[key];
    if (!current(entry, now))
        entry = Count{now, 0};
    ++entry.failures;
}

}  // namespace

bool LoginThrottle::allows(const QString& username, const QString& address)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Counts& all = counts();
    QMutexLocker lock(&all.mutex);
    return failuresOf(all.byName, username, now) < failuresPerName &&
           failuresOf(all.byAddress, address, now) < failuresPerAddress;
}

void LoginThrottle::failed(const QString& username, const QString& address)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    Counts& all = counts();
    QMutexLocker lock(&all.mutex);
    count(all.byName, username, now);
    count(all.byAddress, address, now);
}

}  // namespace server
