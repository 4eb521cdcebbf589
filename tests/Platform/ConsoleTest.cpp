#include "Platform/Console.h"
#include "Support/ConsoleCapture.h"

#include <gtest/gtest.h>

TEST(Console, CaptureCollectsLinesInOrderAndReleasesTheSink)
{
    {
        ConsoleCapture capture;
        platform::console("performing login...");
        platform::console("");
        EXPECT_EQ(capture.lines(), QStringList({"performing login...", ""}));
    }
    ConsoleCapture next;
    EXPECT_TRUE(next.lines().isEmpty());
}
