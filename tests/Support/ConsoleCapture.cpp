/*
 * Routes console lines, from whatever thread writes them, into a mutex-guarded list through a sink
 * installed for the object's lifetime.
 */
#include "Support/ConsoleCapture.h"

#include "Platform/Console.h"

#include <QMutex>
#include <QMutexLocker>

struct ConsoleCapture::State {
    mutable QMutex mutex;
    QStringList lines;
};

ConsoleCapture::ConsoleCapture()
    : m_state(new State)
{
    platform::setConsoleSink([state = m_state](const QString& line) {
        QMutexLocker lock(&state->mutex);
        state->lines.append(line);
    });
}

ConsoleCapture::~ConsoleCapture()
{
    // The sink goes before State is freed, since the sink's lambda holds a raw pointer to it.
    platform::setConsoleSink({});
    delete m_state;
}

QStringList ConsoleCapture::lines() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->lines;
}

bool ConsoleCapture::contains(const QString& line) const
{
    return lines().contains(line);
}

void ConsoleCapture::clear()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->lines.clear();
}
