#pragma once

#include <QObject>
#include <QVariantAnimation>

#include <functional>

namespace ui {

// A container's move between two screens: a progress from 0 to 1 over a duration, a step for each frame and a
// finish at the end. Without animation, or with the animations switch off, it finishes as soon as it starts.
// While one may still animate, the person's input is held back (InputBlocker).
class Transition : public QObject {
    Q_OBJECT
public:
    explicit Transition(QObject* parent = nullptr);
    ~Transition() override;

    // Starts now; ends a transition still running first.
    void run(bool animated, int milliseconds, std::function<void(double progress)> step,
             std::function<void()> finish);
    // What a scheduled transition does as it starts: it gives the step of each frame, or none to finish at once.
    using Start = std::function<std::function<void(double progress)>()>;
    // Starts once the code that asked for it has returned to the event loop, so that what that code does next
    // comes before the start, the steps and the finish. Input is held from now on when it may animate. Ends a
    // transition still running first.
    void schedule(bool mayAnimate, int milliseconds, Start start, std::function<void()> finish);
    // Ends the transition at once, in its final state (starting it first when it is still waiting).
    void finishNow();
    bool isRunning() const { return static_cast<bool>(m_finish); }

    // Whether any transition of the toolkit is waiting to start or running.
    static bool anyRunning();

private:
    void begin();
    void settle();

    QVariantAnimation m_animation;
    Start m_start;
    std::function<void(double)> m_step;
    std::function<void()> m_finish;
    int m_milliseconds = 0;
    bool m_holdsInput = false;
    quint64 m_generation = 0;
};

}  // namespace ui
