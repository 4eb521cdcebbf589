#include "Platform/Backend/Step.h"

#include <algorithm>

namespace backend {

namespace {

thread_local Step* currentStep = nullptr;

}  // namespace

Step::Step(Kind kind)
    : m_kind(kind)
    , m_deadline(longestMilliseconds)
    , m_outer(currentStep)
{
    if (m_outer) {
        m_kind = m_outer->m_kind;
        m_deadline = m_outer->m_deadline;
    }
    currentStep = this;
}

Step::~Step()
{
    currentStep = m_outer;
}

int Step::remainingMilliseconds()
{
    if (!currentStep)
        return longestMilliseconds;
    return int(std::clamp<qint64>(currentStep->m_deadline.remainingTime(), 0, longestMilliseconds));
}

bool Step::triesUnreachableServer()
{
    return currentStep && currentStep->m_kind == Kind::Retry && !currentStep->m_failed;
}

void Step::noteUnreachable()
{
    for (Step* step = currentStep; step; step = step->m_outer)
        step->m_failed = true;
}

}  // namespace backend
