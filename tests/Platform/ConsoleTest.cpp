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

TEST(Console, ALineWriterRunsOnlyForAReaderAndEachLineComesOutWhole)
{
    int runs = 0;
    const auto writer = [&runs](const QString& text) {
        return [&runs, text](QString& line) {
            ++runs;
            line += text;
        };
    };
    {
        ConsoleCapture capture;
        platform::console(writer("created meeting: a longer line"));
        // The reused buffer holds nothing of the line before.
        platform::console(writer("short"));
        platform::console(writer(""));
        platform::console("a plain line in between");
        platform::console(writer("last"));
        EXPECT_EQ(capture.lines(),
                  QStringList({"created meeting: a longer line", "short", "", "a plain line in between", "last"}));
        EXPECT_EQ(runs, 4);
    }

    platform::discardConsole();
    platform::console(writer("nobody reads this"));
    platform::console("nor this");
    EXPECT_EQ(runs, 4);
    ConsoleCapture reading;
    platform::console(writer("read again"));
    EXPECT_EQ(reading.lines(), QStringList({"read again"}));
    EXPECT_EQ(runs, 5);
}
