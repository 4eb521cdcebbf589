/*
 * Tests that SynchronousStep shows a wait cursor while alive, with nested steps giving the cursor
 * back only once. It also tests that backend::Step's budget shrinks only through spend, not with
 * wall-clock time, including spends inside a nested SynchronousStep.
 */
#include "Database/SynchronousStep.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

#include <gtest/gtest.h>

TEST(SynchronousStepTest, ThePointerShowsBusyWhileAStepLastsAndNestedStepsGiveItBackOnce)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        const SynchronousStep step;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            const SynchronousStep inner;
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(SynchronousStepTest, OnlyWaitsForTheServerCountAgainstTheStep)
{
    const backend::Step step;
    backend::Step::spend(4000);
    // As a person answering the keyring's prompt inside a log-in.
    QThread::msleep(30);
    // The 30 ms sleep took nothing from the budget.
    EXPECT_EQ(backend::Step::remainingMilliseconds(), backend::Step::longestMilliseconds() - 4000);
    {
        const SynchronousStep inner;
        backend::Step::spend(1000);
    }
    // The 1000 spent inside the nested step counts against the outer step: 4000 + 1000.
    EXPECT_EQ(backend::Step::remainingMilliseconds(), backend::Step::longestMilliseconds() - 5000);
    // Spending the whole budget on top of the 5000 already spent leaves 0, not a negative number.
    backend::Step::spend(backend::Step::longestMilliseconds());
    EXPECT_EQ(backend::Step::remainingMilliseconds(), 0);
}
