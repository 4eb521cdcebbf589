#pragma once

#include <QAnimationDriver>

// Drives Qt's animations on a clock the test steps instead of the wall clock, for as long as it lives: an
// animation then shows the value of the moment the test chose, however loaded the machine is.
class SteppedAnimationDriver : public QAnimationDriver {
public:
    SteppedAnimationDriver();
    ~SteppedAnimationDriver() override;

    void advanceBy(int milliseconds);
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};
