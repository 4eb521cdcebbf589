#include "Platform/UI/Transition.h"

#include "Platform/UI/Animations.h"
#include "Platform/UI/InputBlocker.h"

namespace ui {

namespace {
int runningTransitions = 0;
}  // namespace

Transition::Transition(QObject* parent)
    : QObject(parent)
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_step)
            m_step(value.toDouble());
    });
    connect(
        &m_animation, &QVariantAnimation::finished, this,
        [this] {
            // A transition started after this one ended is left to run.
            if (m_animation.state() == QAbstractAnimation::Stopped && !m_start)
                finishNow();
        },
        Qt::QueuedConnection);
}

Transition::~Transition()
{
    m_animation.stop();
    // The screens it would finish are going away with it; only the hold and the count are given back.
    if (std::exchange(m_finish, {}))
        settle();
}

bool Transition::anyRunning()
{
    return runningTransitions > 0;
}

void Transition::run(bool animated, int milliseconds, std::function<void(double)> step, std::function<void()> finish)
{
    schedule(
        animated, milliseconds,
        [animated, step = std::move(step)]() -> std::function<void(double)> {
            if (animated)
                return step;
            return {};
        },
        std::move(finish));
    begin();
}

void Transition::schedule(bool mayAnimate, int milliseconds, Start start, std::function<void()> finish)
{
    finishNow();
    ++runningTransitions;
    m_start = std::move(start);
    m_finish = finish ? std::move(finish) : [] {};
    m_milliseconds = milliseconds;
    m_holdsInput = mayAnimate && Animations::enabled();
    if (m_holdsInput)
        InputBlocker::hold();
    const quint64 generation = ++m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation && m_start)
                begin();
        },
        Qt::QueuedConnection);
}

void Transition::begin()
{
    const quint64 generation = m_generation;
    std::function<void(double)> step;
    if (auto start = std::exchange(m_start, {}))
        step = start();
    // The start may have ended this transition, or begun another.
    if (generation != m_generation || !m_finish)
        return;
    m_step = std::move(step);
    if (!m_step || !Animations::enabled()) {
        finishNow();
        return;
    }
    // The first frame shows at once, before the animation's first tick.
    m_step(0.0);
    m_animation.setDuration(m_milliseconds);
    m_animation.start();
}

void Transition::finishNow()
{
    if (!m_finish)
        return;
    ++m_generation;
    auto start = std::exchange(m_start, {});
    auto finish = std::exchange(m_finish, {});
    m_step = {};
    m_animation.stop();
    // Input flows again before the finish, so that a screen may push or present as it appears.
    settle();
    if (start)
        start();
    finish();
}

void Transition::settle()
{
    --runningTransitions;
    if (std::exchange(m_holdsInput, false))
        InputBlocker::release();
}

}  // namespace ui
