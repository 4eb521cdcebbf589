#pragma once

#include <QObject>
#include <QVariantAnimation>

#include <functional>

namespace ui {

// A container's move between two screens: a progress from 0 to 1 over a duration, a step for each frame and a
// finish at the end. Without animation, or with the animations switch off, it finishes at once.
class Transition : public QObject {
    Q_OBJECT
public:
    explicit Transition(QObject* parent = nullptr);
    ~Transition() override;

    // Ends a transition still running first.
    void run(bool animated, int milliseconds, std::function<void(double progress)> step,
             std::function<void()> finish);
    // Ends the running transition at once, in its final state.
    void finishNow();
    bool isRunning() const { return static_cast<bool>(m_finish); }

private:
    QVariantAnimation m_animation;
    std::function<void(double)> m_step;
    std::function<void()> m_finish;
};

}  // namespace ui
