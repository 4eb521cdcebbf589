#include "Platform/Console.h"
#include "Platform/ConsoleBurst.h"
#include "Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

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

TEST(Console, EachLineOfAWriterComesOutWhole)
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
}

TEST(Console, ABurstWritesItsLinesOutWhenItEnds)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    std::fflush(stdout);
    const int standardOutput = dup(STDOUT_FILENO);
    dup2(int(file.handle()), STDOUT_FILENO);
    const auto written = [&file] { return QFile(file.fileName()).size(); };
    qint64 duringBurst = -1;
    {
        const platform::ConsoleBurst burst;
        {
            const platform::ConsoleBurst inner;
            platform::console("first of the burst");
        }
        platform::console(QStringLiteral("second of the burst"));
        duringBurst = written();
    }
    const qint64 afterBurst = written();
    platform::console("on its own");
    const qint64 afterOwnLine = written();
    std::fflush(stdout);
    dup2(standardOutput, STDOUT_FILENO);
    close(standardOutput);

    EXPECT_EQ(duringBurst, 0);
    EXPECT_EQ(afterBurst, qint64(sizeof("first of the burst\nsecond of the burst\n") - 1));
    EXPECT_EQ(afterOwnLine, afterBurst + qint64(sizeof("on its own\n") - 1));
}
