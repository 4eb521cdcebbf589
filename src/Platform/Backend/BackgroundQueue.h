#pragma once

#include <functional>

namespace backend {

// The client's worker thread. Work runs there one item at a time, in the order started; what each item gives
// back runs afterwards on the main thread.
class BackgroundQueue {
public:
    using Delivery = std::function<void()>;
    using Work = std::function<Delivery()>;

    BackgroundQueue() = delete;

    static void run(Work work);
    // Runs the main thread's events until nothing is outstanding or the time is up.
    static bool waitUntilIdle(int timeoutMilliseconds);
    // Lets the queued work finish, runs last on the worker and ends the thread. Deliveries not yet run are
    // dropped.
    static void stop(const std::function<void()>& last);
};

}  // namespace backend
