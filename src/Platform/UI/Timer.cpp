/*
 * Runs actions on Qt's event loop, each Timer through its own QTimer. When the process-wide manual
 * clock is on, timers instead go into a list of weak references that advanceManualClock steps
 * through. scheduledTimer makes each timer own itself through m_selfWhileScheduled until
 * invalidate drops that reference. fire runs the action under a temporary shared reference and
 * then invalidates a one-shot timer. Turning the manual clock off starts the real QTimer of each
 * timer still valid in the list.
 */
#include "Platform/UI/Timer.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// The clock's time is in milliseconds. The list holds weak references, so it never keeps a timer
// alive by itself.
struct ManualClock {
    bool on = false;
    qint64 now = 0;
    QList<std::weak_ptr<Timer>> scheduled;
};

ManualClock& manualClock()
{
    static ManualClock clock;
    return clock;
}

// A repeating timer of no interval still lets the manual clock move on.
constexpr qint64 shortestManualRepeat = 1;

}  // namespace

Timer::Timer(double intervalSeconds, bool repeats, Action action, QVariant userInfo)
    : m_interval(std::max(0.0, intervalSeconds)), m_repeats(repeats), m_action(std::move(action)),
      m_userInfo(std::move(userInfo))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(!repeats);
    // The interval is rounded to whole milliseconds: 0.0015 s becomes 2 ms.
    m_timer.setInterval(int(std::lround(m_interval * 1000)));
    connect(&m_timer, &QTimer::timeout, this, &Timer::fire);
}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduledTimer(double intervalSeconds, bool repeats, Action action, QVariant userInfo)
{
    std::shared_ptr<Timer> timer(new Timer(intervalSeconds, repeats, std::move(action), std::move(userInfo)));
    // The timer holds itself until it is invalidated, however many references its maker keeps.
    timer->m_selfWhileScheduled = timer;
    ManualClock& clock = manualClock();
    if (clock.on) {
        // Due one interval after the manual clock's current time.
        timer->m_dueAt = clock.now + timer->m_timer.interval();
        clock.scheduled.append(timer);
    } else {
        timer->m_timer.start();
    }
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
    // The action may invalidate the timer and drop its self-reference; this keeps the object alive
    // until fire returns.
    auto keepAlive = shared_from_this();
    if (m_action)
        m_action(*this);
    if (!m_repeats)
        invalidate();
}

void Timer::setManualClock(bool manual)
{
    ManualClock& clock = manualClock();
    clock.on = manual;
    if (!manual) {
        // Due times on the manual clock are discarded, and each timer starts its full interval
        // from now.
        const auto scheduled = std::exchange(clock.scheduled, {});
        for (const auto& weak : scheduled)
            if (auto timer = weak.lock(); timer && timer->m_valid)
                timer->m_timer.start();
    }
}

void Timer::advanceManualClock(int milliseconds)
{
    ManualClock& clock = manualClock();
    // A negative step counts as zero.
    const qint64 until = clock.now + std::max(0, milliseconds);
    for (;;) {
        // Pruned on every round, since an action may invalidate other timers.
        clock.scheduled.removeIf([](const std::weak_ptr<Timer>& weak) {
            const auto timer = weak.lock();
            return !timer || !timer->m_valid;
        });
        std::shared_ptr<Timer> next;
        // Picks the earliest timer due by the target time. Ties go to the one earlier in the list.
        for (const auto& weak : std::as_const(clock.scheduled))
            if (auto timer = weak.lock(); timer->m_dueAt <= until && (!next || timer->m_dueAt < next->m_dueAt))
                next = std::move(timer);
        if (!next)
            break;
        // Time moves to the due moment, so a timer scheduled from inside the action counts from
        // there.
        clock.now = next->m_dueAt;
        // A zero-interval repeating timer due at 0, stepped by 3 ms, fires at 0, 1, 2 and 3. A
        // one-shot timer is rescheduled too, but fire invalidates it and it is pruned next round.
        next->m_dueAt += std::max<qint64>(next->m_timer.interval(), shortestManualRepeat);
        next->fire();
    }
    // The clock ends at the target even if nothing fell due.
    clock.now = until;
}

}  // namespace ui
