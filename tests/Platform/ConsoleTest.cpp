/*
 * Tests platform::console. ConsoleCapture collects lines in order and lets go when destroyed. A
 * writer callback appends into a line buffer that starts empty on every call. ConsoleBurst, nested
 * or not, holds lines back until the outermost burst ends, and lines reach standard output as
 * UTF-8, each followed by a newline. OutputToFile redirects the process's standard output
 * descriptor to a temporary file for as long as it lives.
 */
#include "Platform/Console.h"
#include "Platform/ConsoleBurst.h"
#include "Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

namespace {

// While it lives, the standard output goes into a temporary file.
class OutputToFile {
public:
    // Flushes stdio before swapping descriptors, so nothing buffered earlier lands in the file.
    // The original descriptor is kept for restoring.
    OutputToFile()
    {
        m_file.open();
        std::fflush(stdout);
        m_standardOutput = dup(STDOUT_FILENO);
        dup2(int(m_file.handle()), STDOUT_FILENO);
    }
    // Flushes so that lines written during the redirect reach the file before the original
    // descriptor is put back.
    ~OutputToFile()
    {
        std::fflush(stdout);
        dup2(m_standardOutput, STDOUT_FILENO);
        close(m_standardOutput);
    }
    // Reads the size on disk without flushing stdio first, unlike text().
    qint64 written() const { return QFile(m_file.fileName()).size(); }
    QByteArray text() const
    {
        std::fflush(stdout);
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryFile m_file;
    int m_standardOutput = -1;
};

}  // namespace

TEST(Console, CaptureCollectsLinesInOrderAndReleasesTheSink)
{
    {
        ConsoleCapture capture;
        platform::console("performing login...");
        platform::console("");
        EXPECT_EQ(capture.lines(), QStringList({"performing login...", ""}));
    }
    // A capture made after the first one is gone starts with no lines.
    ConsoleCapture next;
    EXPECT_TRUE(next.lines().isEmpty());
}

TEST(Console, EachLineOfAWriterComesOutWhole)
{
    int runs = 0;
    // writer makes a callback that counts its runs and appends its text to whatever line it is
    // handed.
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
        // Four writers ran exactly once each. The plain line never goes through a callback.
        EXPECT_EQ(runs, 4);
    }
}

TEST(Console, ABurstWritesItsLinesOutWhenItEnds)
{
    qint64 duringBurst = -1;
    qint64 afterBurst = -1;
    qint64 afterOwnLine = -1;
    {
        const OutputToFile output;
        const auto written = [&output] { return output.written(); };
        {
            const platform::ConsoleBurst burst;
            {
                const platform::ConsoleBurst inner;
                platform::console("first of the burst");
            }
            platform::console(QStringLiteral("second of the burst"));
            // Nothing has reached the file while the outer burst lives, even though the inner one
            // has ended.
            duringBurst = written();
        }
        afterBurst = written();
        platform::console("on its own");
        afterOwnLine = written();
    }

    EXPECT_EQ(duringBurst, 0);
    // sizeof counts the closing zero, hence the minus one. Both burst lines arrive together once
    // the outer burst ends.
    EXPECT_EQ(afterBurst, qint64(sizeof("first of the burst\nsecond of the burst\n") - 1));
    EXPECT_EQ(afterOwnLine, afterBurst + qint64(sizeof("on its own\n") - 1));
}

TEST(Console, LinesReachTheOutputAsUtf8EachWithItsEnd)
{
    const QString accented = QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x8e\x89 \xe2\x82\xac");
    const QString longLine = QString(5000, QChar(0x00e9));
    QByteArray written;
    {
        const OutputToFile output;
        platform::console(accented);
        platform::console(longLine);
        platform::console("");
        platform::console("short after a long one");
        // A lone half of a pair is written as the replacement character, never held back for the next line.
        platform::console(QString("half ") + QChar(0xd83c));
        platform::console("next");
        written = output.text();
    }
    // The empty line gives a bare newline, and the lone half ends up as the replacement
    // character's bytes before its own newline.
    EXPECT_EQ(written, accented.toUtf8() + "\n" + longLine.toUtf8() +
                           "\n\nshort after a long one\nhalf \xef\xbf\xbd\nnext\n");
}
