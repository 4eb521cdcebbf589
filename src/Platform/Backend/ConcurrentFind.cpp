#include "Platform/Backend/ConcurrentFind.h"

#include "Platform/Backend/Step.h"

#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace backend {

namespace {

// One: a refresh runs its finds on the main thread and on one beside it.
QThreadPool& threads()
{
    // Never destroyed: the store's close ends its thread, and nothing may end it after the statics.
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        // Kept, or each use would open the store afresh with none of its pages.
        made->setExpiryTimeout(-1);
        made->setObjectName(QStringLiteral("concurrent finds"));
        return made;
    }();
    return *pool;
}

}  // namespace

ConcurrentFind::ConcurrentFind(std::function<void()> work)
    : m_callerLeftAtStart(Step::remainingMilliseconds())
{
    auto task = std::make_shared<std::packaged_task<qint64()>>([share = Step::share(), work = std::move(work)] {
        const Step step(share);
        work();
        return step.spentMilliseconds();
    });
    m_spent = task->get_future();
    threads().start([task] { (*task)(); });
}

ConcurrentFind::~ConcurrentFind()
{
    if (m_spent.valid())
        wait();
}

void ConcurrentFind::wait()
{
    const qint64 spent = m_spent.get();
    // The two waited side by side: only what the work waited beyond the caller's own wait is added.
    const qint64 callerSpent = m_callerLeftAtStart - Step::remainingMilliseconds();
    Step::spend(std::max<qint64>(0, spent - callerSpent));
}

void ConcurrentFind::stopThreads(const std::function<void()>& last)
{
    // Queued behind the work started, on the pool's one thread.
    if (last)
        threads().start(last);
    threads().waitForDone();
}

}  // namespace backend
