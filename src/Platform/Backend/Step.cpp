/*
 * Keeps a stack of Step objects per thread, linked through m_outer with currentStep at the top.
 * Each constructor pushes and the destructor pops, so steps must end in the reverse order of their
 * start. A nested step copies its outer step's kind and remaining budget, and spend and
 * noteUnreachable walk the whole chain, so every enclosing step sees the same time spent and the
 * same failure.
 */
#include "Platform/Backend/Step.h"

#include <algorithm>
#include <atomic>

namespace backend {

namespace {

thread_local Step* currentStep = nullptr;
// Read by the worker threads' calls too.
std::atomic<int> longestStepMilliseconds{10000};

}  // namespace

Step::Step(Kind kind)
    : m_kind(kind)
    , m_outer(currentStep)
{
    if (m_outer) {
        // An inner step takes the outer kind, so a Retry opened inside a Synchronous step acts as
        // Synchronous.
        m_kind = m_outer->m_kind;
        m_leftMilliseconds = m_outer->m_leftMilliseconds;
    }
    currentStep = this;
}

// The step taken over from another thread still links to this thread's current step, so its
// spending and failure also reach the steps below it here.
Step::Step(const Share& share)
    : m_kind(share.kind)
    , m_leftMilliseconds(share.leftMilliseconds)
    , m_outer(currentStep)
    , m_failed(share.failed)
{
    currentStep = this;
}

Step::Share Step::share()
{
    if (!currentStep)
        return Share{Kind::Synchronous, longestMilliseconds(), false};
    return Share{currentStep->m_kind, remainingMilliseconds(), currentStep->m_failed};
}

qint64 Step::spentMilliseconds() const
{
    return m_spentMilliseconds;
}

Step::~Step()
{
    currentStep = m_outer;
}

int Step::longestMilliseconds()
{
    return longestStepMilliseconds.load();
}

void Step::setLongestMilliseconds(int milliseconds)
{
    longestStepMilliseconds.store(std::max(0, milliseconds));
}

int Step::remainingMilliseconds()
{
    if (!currentStep)
        return longestMilliseconds();
    // Clamped so that an overrun budget reads as 0, not as a negative wait: a 10000 budget after
    // 10300 spent is -300, which reads as 0.
    return int(std::clamp<qint64>(currentStep->m_leftMilliseconds, 0, longestMilliseconds()));
}

bool Step::triesUnreachableServer()
{
    return currentStep && currentStep->m_kind == Kind::Retry && !currentStep->m_failed;
}

void Step::noteUnreachable()
{
    // Marks every enclosing step, so an outer Retry also stops trying the server.
    for (Step* step = currentStep; step; step = step->m_outer)
        step->m_failed = true;
}

void Step::spend(qint64 milliseconds)
{
    for (Step* step = currentStep; step; step = step->m_outer) {
        step->m_leftMilliseconds -= milliseconds;
        step->m_spentMilliseconds += milliseconds;
    }
}

}  // namespace backend
