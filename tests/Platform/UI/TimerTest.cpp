#include "Platform/UI/Timer.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(TimerTest, OneShotFiresOnceAndLivesWithoutItsMaker)
{
    int fired = 0;
    QVariant seen;
    QElapsedTimer clock;
    clock.start();
    qint64 firedAfter = 0;
    std::weak_ptr<ui::Timer> weak = ui::Timer::scheduledTimer(
        0.05, false,
        [&](ui::Timer& timer) {
            ++fired;
            seen = timer.userInfo();
            firedAfter = clock.elapsed();
        },
        QStringLiteral("info"));
    ASSERT_FALSE(weak.expired());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 2000));
    EXPECT_GE(firedAfter, 45);
    EXPECT_EQ(seen.toString(), "info");
    QTest::qWait(120);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return weak.expired(); }, 1000));
}

TEST(TimerTest, RestartingPostponesAndInvalidatedTimersNeverFire)
{
    // Restarted at every change, as a typing pause is: only the last one fires.
    int fired = 0;
    std::shared_ptr<ui::Timer> timer;
    for (int i = 0; i < 5; ++i) {
        if (timer)
            timer->invalidate();
        timer = ui::Timer::scheduledTimer(0.1, false, [&](ui::Timer&) { ++fired; });
        QTest::qWait(20);
    }
    EXPECT_EQ(fired, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 2000));
    QTest::qWait(150);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST(TimerTest, RepeatingTimerFiresUntilInvalidated)
{
    int fired = 0;
    auto timer = ui::Timer::scheduledTimer(0.01, true, [&](ui::Timer& self) {
        if (++fired == 3)
            self.invalidate();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired >= 3; }, 2000));
    QTest::qWait(60);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer->isValid());
}

}  // namespace
