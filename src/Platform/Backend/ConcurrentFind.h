#pragma once

#include <QtGlobal>

#include <functional>
#include <future>

namespace backend {

// Work that waits for the backend (finds), run on a thread kept for it while the caller does its own: the
// thread keeps its connection to the store, and with it the store's pages, from one use to the next. The work
// waits for the server within what is left of the caller's step, and the caller's step then counts as having
// waited as long as the longer of the two.
class ConcurrentFind {
public:
    explicit ConcurrentFind(std::function<void()> work);
    // Waits for the work, if wait() has not.
    ~ConcurrentFind();
    ConcurrentFind(const ConcurrentFind&) = delete;
    ConcurrentFind& operator=(const ConcurrentFind&) = delete;

    // Blocks until the work has run; then what it wrote is the caller's to read.
    void wait();

    // Lets the work started finish, runs last on the thread and ends it; later work starts it again.
    static void stopThreads(const std::function<void()>& last);

private:
    std::future<qint64> m_spent;
    qint64 m_callerLeftAtStart;
};

}  // namespace backend
