/*
 * Checks ConcurrentFind, which runs work on another thread. That work draws on the caller's Step
 * budget, and waits spent at the same time on both threads count only once, by the longer of the
 * two. A second test checks that shutting the client down also closes the database connections
 * opened on those other threads.
 */
#include "Platform/Backend/Client.h"
#include "Platform/Backend/ConcurrentFind.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/Step.h"

#include "Support/TemporaryBackend.h"

#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using backend::ConcurrentFind;
using backend::Step;

TEST(ConcurrentFindTest, WorkBesideTheCallerWaitsWithinItsStepWhichCountsOnlyTheLongerOfTheTwoWaits)
{
    const Step step;
    Step::spend(3000);
    const QThread* caller = QThread::currentThread();
    const QThread* ranOn = nullptr;
    int leftThere = 0;
    ConcurrentFind beside([&] {
        ranOn = QThread::currentThread();
        // This is read before the work spends anything, so it shows the budget as it stood on
        // entry, with 3000 already gone.
        leftThere = Step::remainingMilliseconds();
        Step::spend(5000);
    });
    // Meanwhile the caller waits too, less long.
    Step::spend(2000);
    beside.wait();
    EXPECT_NE(ranOn, caller);
    EXPECT_EQ(leftThere, Step::longestMilliseconds() - 3000);
    // Worked through: 3000 is spent first, then 5000 on the other thread and 2000 on the caller at
    // the same time. Only the longer 5000 is taken, leaving longest minus 8000.
    EXPECT_EQ(Step::remainingMilliseconds(), Step::longestMilliseconds() - 3000 - 5000);
}

TEST(ConcurrentFindTest, TheStoreClosedClosesTheConnectionsOfTheThreadsBeside)
{
    TemporaryBackend backend;
    backend::Object thing("Thing");
    thing.setValue("n", 1);
    thing.saveInBackground();
    ASSERT_TRUE(TemporaryBackend::waitForBackgroundWork());
    std::optional<backend::Error> error;
    const QString path = backend::Client::databasePath();
    qsizetype found = 0;
    // The query runs on the other thread, so its connection is opened there.
    ConcurrentFind beside([&] { found = backend::Query("Thing").findObjects(error).size(); });
    beside.wait();
    ASSERT_EQ(found, 1);
    // Shutting down from the caller's thread has to close the other thread's connection too, or
    // the log file would remain.
    backend::Client::shutdown();
    // The last connection to close folds the log into the file and removes it.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    backend.restart();
}
