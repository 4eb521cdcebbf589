#include "Platform/Console.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace platform {

namespace {

QMutex& sinkMutex()
{
    static QMutex mutex;
    return mutex;
}

ConsoleSink& currentSink()
{
    static ConsoleSink sink;
    return sink;
}

}  // namespace

void console(const QString& line)
{
    QMutexLocker lock(&sinkMutex());
    if (currentSink()) {
        currentSink()(line);
        return;
    }
    const QByteArray text = line.toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setConsoleSink(ConsoleSink sink)
{
    QMutexLocker lock(&sinkMutex());
    currentSink() = std::move(sink);
}

}  // namespace platform
