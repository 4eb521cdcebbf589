/*
 * Lines are written to stderr, limited per kind through a table shared by all threads and guarded
 * by a mutex. The table records when each kind was last written and how many lines were left out
 * since then. report keys each line by its what. Qt's messages are keyed by their category and the
 * start of the text, with the digits masked.
 */
#include "Server/FailureLog.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <cstdio>

namespace server {

namespace {

struct Kind {
    QElapsedTimer lastWritten;
    int leftOut = 0;
};

constexpr qint64 intervalMs = 1000;
// Kinds beyond this are forgotten together, so that many different messages cannot fill the memory.
constexpr qsizetype maximumKinds = 1000;

void write(const QString& kindName, const QString& text)
{
    static QMutex mutex;
    static QHash<QString, Kind> kinds;
    int repeats = 0;
    {
        QMutexLocker lock(&mutex);
        if (kinds.size() >= maximumKinds && !kinds.contains(kindName))
            kinds.clear();
        Kind& kind = kinds[kindName];
        // An invalid timer means the kind has not been written yet. For lines at 0, 300, 700 and
        // 1100 ms, the first is written, the next two are counted, and the fourth is written with
        // "(2 more…)".
        if (kind.lastWritten.isValid() && !kind.lastWritten.hasExpired(intervalMs)) {
            ++kind.leftOut;
            return;
        }
        kind.lastWritten.start();
        repeats = kind.leftOut;
        kind.leftOut = 0;
    }
    // The text is built and written after the lock is released, so other threads wait only on the
    // table update.
    QString line = text;
    if (repeats > 0)
        line += QStringLiteral(" (%1 more like it since the last such line)").arg(repeats);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

void writeQtMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // Messages that differ only in their numbers (addresses, ports, counts) are of one kind.
    static const QRegularExpression numbers(QStringLiteral("[0-9]+"));
    const QString kind = QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') +
                         message.left(200).replace(numbers, QStringLiteral("#"));
    write(kind, message);
}

}  // namespace

void FailureLog::report(const QString& what, const QString& detail)
{
    write(what, what + ": " + detail);
}

void FailureLog::takeQtMessages()
{
    qInstallMessageHandler(writeQtMessage);
}

}  // namespace server
