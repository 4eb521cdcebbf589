#pragma once

#include <QByteArray>
#include <QHash>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace server {

// Work queued per caller and taken in turn by a set of worker threads: each caller has at most a few jobs running
// and a bounded number waiting, so one caller's slow work never holds up another's.
class FairQueue {
public:
    struct Limits {
        int workers = 8;
        int runningPerCaller = 2;
        int heldPerCaller = 32;  // running and waiting
        int heldInAll = 512;
    };

    explicit FairQueue(const Limits& limits);
    // Lets the running jobs end; those still waiting are dropped.
    ~FairQueue();
    FairQueue(const FairQueue&) = delete;
    FairQueue& operator=(const FairQueue&) = delete;

    // Queues the job behind the caller's own; false, and nothing queued, when the caller or the queue holds all it may.
    bool push(const QByteArray& caller, std::function<void()> job);

private:
    struct Caller {
        std::deque<std::function<void()>> waiting;
        int running = 0;
        bool hasTurn = false;  // in m_turns
    };

    void work();
    // Gives the caller a turn when it has work waiting and room to run it.
    void offerTurn(const QByteArray& key, Caller& caller);

    Limits m_limits;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    QHash<QByteArray, Caller> m_callers;
    std::deque<QByteArray> m_turns;
    int m_held = 0;
    bool m_stopping = false;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

}  // namespace server
