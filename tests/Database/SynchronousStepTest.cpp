#include "Database/SynchronousStep.h"

#include <QCursor>
#include <QGuiApplication>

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
