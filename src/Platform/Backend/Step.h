#pragma once

#include <QtGlobal>

namespace backend {

// One step of work that waits for the backend, held on the stack of the thread that waits: the calls made in
// it share one budget of waiting for the server (time spent elsewhere, such as a person answering a prompt,
// does not count), and once a call has failed to reach the server the following ones fail at once until
// a call gets through again. Steps opened inside a step share the outer step's budget.
class Step {
public:
    enum class Kind {
        // A person waits for it (a log-in, the finds of a refresh).
        Synchronous,
        // A try at reaching a server that did not answer (the outbox's deliveries, the probe).
        Retry,
    };

    // The budget of a step, and the longest wait of a call outside one. A setting so that tests of a server
    // that never answers need not wait the whole of it.
    static int longestMilliseconds();
    static void setLongestMilliseconds(int milliseconds);

    // What a step on another thread takes over of this thread's step when it works beside it.
    struct Share {
        Kind kind;
        qint64 leftMilliseconds;
        bool failed;
    };

    explicit Step(Kind kind = Kind::Synchronous);
    // A step on another thread with what is left of the caller's step (from share()) as its own budget.
    explicit Step(const Share& share);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    // This thread's step as another thread's step may take it over.
    static Share share();
    // What the calls of this step have waited for the server so far.
    qint64 spentMilliseconds() const;

    // The time a call on this thread may wait: what is left of the step, or the longest wait outside one.
    static int remainingMilliseconds();
    // Whether a call on this thread tries the server also while it is known not to answer: in a retry, until
    // one of its calls has failed to reach it.
    static bool triesUnreachableServer();
    // Told by the engine when a call of this thread's step did not reach the server.
    static void noteUnreachable();
    // Told by the engine of the time a call of this thread waited for the server.
    static void spend(qint64 milliseconds);

private:
    Kind m_kind;
    qint64 m_leftMilliseconds = longestMilliseconds();
    qint64 m_spentMilliseconds = 0;
    Step* m_outer;
    bool m_failed = false;
};

}  // namespace backend
