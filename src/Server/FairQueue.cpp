#include "Server/FairQueue.h"

#include <QThread>

namespace server {

FairQueue::FairQueue(const Limits& limits)
    : m_limits(limits)
{
    // Threads of Qt's own, so that what a job keeps per thread (its database connection) is let go at their end.
    for (int i = 0; i < limits.workers; ++i) {
        m_threads.emplace_back(QThread::create([this] { work(); }));
        m_threads.back()->start();
    }
}

FairQueue::~FairQueue()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (const auto& thread : m_threads)
        thread->wait();
}

bool FairQueue::push(const QByteArray& key, std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_held >= m_limits.heldInAll)
            return false;
        Caller& caller = m_callers[key];
        if (caller.running + int(caller.waiting.size()) >= m_limits.heldPerCaller)
            return false;
        ++m_held;
        caller.waiting.push_back(std::move(job));
        offerTurn(key, caller);
    }
    m_wake.notify_one();
    return true;
}

void FairQueue::offerTurn(const QByteArray& key, Caller& caller)
{
    if (caller.hasTurn || caller.waiting.empty() || caller.running >= m_limits.runningPerCaller)
        return;
    caller.hasTurn = true;
    m_turns.push_back(key);
}

void FairQueue::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_turns.empty(); });
        if (m_stopping)
            return;
        const QByteArray key = m_turns.front();
        m_turns.pop_front();
        Caller& caller = m_callers[key];
        caller.hasTurn = false;
        const std::function<void()> job = std::move(caller.waiting.front());
        caller.waiting.pop_front();
        ++caller.running;
        // Behind every other caller waiting now.
        offerTurn(key, caller);
        // The wake-up this worker took may have been meant for a turn still waiting.
        if (!m_turns.empty())
            m_wake.notify_one();
        lock.unlock();
        job();
        lock.lock();
        --m_held;
        Caller& after = m_callers[key];
        --after.running;
        if (after.running == 0 && after.waiting.empty())
            m_callers.remove(key);
        else
            offerTurn(key, after);
        if (!m_turns.empty())
            m_wake.notify_one();
    }
}

}  // namespace server
