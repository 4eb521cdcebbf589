#include "Platform/UI/Transition.h"

#include "Platform/UI/Animations.h"

namespace ui {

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
            if (m_animation.state() == QAbstractAnimation::Stopped)
                finishNow();
        },
        Qt::QueuedConnection);
}

Transition::~Transition()
{
    m_animation.stop();
}

void Transition::run(bool animated, int milliseconds, std::function<void(double)> step, std::function<void()> finish)
{
    finishNow();
    m_finish = std::move(finish);
    if (!animated || !Animations::enabled()) {
        finishNow();
        return;
    }
    m_step = std::move(step);
    m_animation.setDuration(milliseconds);
    m_animation.start();
}

void Transition::finishNow()
{
    m_step = {};
    m_animation.stop();
    if (auto finish = std::exchange(m_finish, {}))
        finish();
}

}  // namespace ui
