#include "Platform/Console.h"

#include "Platform/ConsoleBurst.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringEncoder>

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
    // Encoded into one buffer kept for every line, with the line's end: a refresh writes thousands of lines.
    static QByteArray bytes;
    bytes.resize(line.size() * 3 + 1);
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    char* end = encoder.appendToBuffer(bytes.data(), line);
    *end++ = '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(end - bytes.constData()), stdout);
    if (!ConsoleBurst::isOpen())
        std::fflush(stdout);
}

void console(const LineWriter& writeLine)
{
    // A writer writes no console line of its own: that line would go into this same buffer.
    thread_local QString line;
    line.resize(0);
    writeLine(line);
    console(line);
}

void setConsoleSink(ConsoleSink sink)
{
    QMutexLocker lock(&sinkMutex());
    currentSink() = std::move(sink);
}

}  // namespace platform
