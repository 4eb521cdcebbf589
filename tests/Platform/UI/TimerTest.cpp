/*
 * Checks ui::Timer one-shot and repeating timers, postponing a timer by invalidating and
 * rescheduling it, and firing from the real event loop. The fixture tests run timers on a manual
 * clock stepped in milliseconds, while intervals are given in seconds, so 0.05 fires after 50
 * steps.
 */
#include "Platform/UI/Timer.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The timers run on a clock the test steps, so what fires when does not hang on the machine's load.
class TimerTest : public testing::Test {
protected:
    void SetUp() override { ui::Timer::setManualClock(true); }
    void TearDown() override { ui::Timer::setManualClock(false); }
};

TEST_F(TimerTest, OneShotFiresOnceAndLivesWithoutItsMaker)
{
    int fired = 0;
    QVariant seen;
    // Only a weak pointer is kept, yet the timer stays alive until it has fired.
    std::weak_ptr<ui::Timer> weak = ui::Timer::scheduledTimer(
        0.05, false,
        [&](ui::Timer& timer) {
            ++fired;
            seen = timer.userInfo();
        },
        QStringLiteral("info"));
    ASSERT_FALSE(weak.expired());
    ui::Timer::advanceManualClock(45);
    EXPECT_EQ(fired, 0);
    ui::Timer::advanceManualClock(5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(seen.toString(), "info");
    ui::Timer::advanceManualClock(120);
    EXPECT_EQ(fired, 1);
    // After firing it is released, though only once the event loop has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return weak.expired(); }, 1000));
}

TEST_F(TimerTest, RestartingPostponesAndInvalidatedTimersNeverFire)
{
    // Restarted at every change, as a typing pause is: only the last one fires.
    int fired = 0;
    std::shared_ptr<ui::Timer> timer;
    for (int i = 0; i < 5; ++i) {
        if (timer)
            timer->invalidate();
        timer = ui::Timer::scheduledTimer(0.1, false, [&](ui::Timer&) { ++fired; });
        // Each timer is cancelled 20 ms in. The fifth starts at 80 and reaches its 100 ms at 180,
        // after the next step of 80.
        ui::Timer::advanceManualClock(20);
    }
    EXPECT_EQ(fired, 0);
    ui::Timer::advanceManualClock(80);
    EXPECT_EQ(fired, 1);
    ui::Timer::advanceManualClock(150);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, RepeatingTimerFiresUntilInvalidated)
{
    int fired = 0;
    auto timer = ui::Timer::scheduledTimer(0.01, true, [&](ui::Timer& self) {
        if (++fired == 3)
            self.invalidate();
    });
    // At 10 ms it fires at 10 and 20. The next 60 ms could bring six more, but the third call
    // invalidates the timer.
    ui::Timer::advanceManualClock(25);
    EXPECT_EQ(fired, 2);
    ui::Timer::advanceManualClock(60);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer->isValid());
}

// There is no fixture here, so this timer runs on the real clock.
TEST(TimerOnTheMainLoopTest, AScheduledTimerFiresFromTheEventLoop)
{
    int fired = 0;
    ui::Timer::scheduledTimer(0.01, false, [&](ui::Timer&) { ++fired; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 2000));
}

}  // namespace
