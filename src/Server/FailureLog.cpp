#include "Server/FailureLog.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

namespace server {

namespace {

struct Kind {
    QElapsedTimer lastWritten;
    int leftOut = 0;
};

constexpr qint64 intervalMs = 1000;

}  // namespace

void FailureLog::report(const QString& what, const QString& detail)
{
    static QMutex mutex;
    static QHash<QString, Kind> kinds;
    int repeats = 0;
    {
        QMutexLocker lock(&mutex);
        Kind& kind = kinds[what];
        if (kind.lastWritten.isValid() && !kind.lastWritten.hasExpired(intervalMs)) {
            ++kind.leftOut;
            return;
        }
        kind.lastWritten.start();
        repeats = kind.leftOut;
        kind.leftOut = 0;
    }
    QString line = what + ": " + detail;
    if (repeats > 0)
        line += QStringLiteral(" (%1 more like it since the last such line)").arg(repeats);
    qWarning().noquote() << line;
}

}  // namespace server
