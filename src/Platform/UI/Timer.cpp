#include "Platform/UI/Timer.h"

#include <QCoreApplication>

#include <cmath>

namespace ui {

Timer::Timer(double intervalSeconds, bool repeats, Action action, QVariant userInfo)
    : m_interval(std::max(0.0, intervalSeconds)), m_repeats(repeats), m_action(std::move(action)),
      m_userInfo(std::move(userInfo))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(!repeats);
    m_timer.setInterval(int(std::lround(m_interval * 1000)));
    connect(&m_timer, &QTimer::timeout, this, &Timer::fire);
}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduledTimer(double intervalSeconds, bool repeats, Action action, QVariant userInfo)
{
    std::shared_ptr<Timer> timer(new Timer(intervalSeconds, repeats, std::move(action), std::move(userInfo)));
    timer->m_selfWhileScheduled = timer;
    timer->m_timer.start();
    return timer;
}

void Timer::invalidate()
{
    m_valid = false;
    m_timer.stop();
    // Released later so that a timer invalidated from inside its own action outlives that action.
    if (auto self = std::move(m_selfWhileScheduled); self && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {}, Qt::QueuedConnection);
}

void Timer::fire()
{
    if (!m_valid)
        return;
    auto keepAlive = shared_from_this();
    if (m_action)
        m_action(*this);
    if (!m_repeats)
        invalidate();
}

}  // namespace ui
