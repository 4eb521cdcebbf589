#pragma once

#include <QObject>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>

namespace ui {

// A timer on the main loop. A scheduled timer stays alive by itself until it has fired for the last time or is
// invalidated, whether or not its maker keeps a reference. Tests may stop its clock and step it (`setManualClock`,
// `advanceManualClock`), so a timer fires at a known moment without a wait on the wall clock.
class Timer : public QObject, public std::enable_shared_from_this<Timer> {
    Q_OBJECT
public:
    using Action = std::function<void(Timer& timer)>;

    static std::shared_ptr<Timer> scheduledTimer(double intervalSeconds, bool repeats, Action action,
                                                 QVariant userInfo = QVariant());
    ~Timer() override;

    void invalidate();
    bool isValid() const { return m_valid; }
    // Runs the action now; a one-shot timer is then spent.
    void fire();
    double timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    QVariant userInfo() const { return m_userInfo; }

    // With the manual clock on, timers scheduled from then on fire only when the clock is stepped past them.
    static void setManualClock(bool manual);
    // Steps the manual clock, firing every timer that falls due on the way, in order of due time.
    static void advanceManualClock(int milliseconds);

private:
    Timer(double intervalSeconds, bool repeats, Action action, QVariant userInfo);

    QTimer m_timer;
    double m_interval;
    bool m_repeats;
    bool m_valid = true;
    qint64 m_dueAt = 0;
    Action m_action;
    QVariant m_userInfo;
    std::shared_ptr<Timer> m_selfWhileScheduled;
};

}  // namespace ui
