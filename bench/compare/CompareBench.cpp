#include "AllocationCount.h"
#include "BenchLists.h"
#include "BenchStores.h"
#include "ConsoleToFile.h"
#include "Figure.h"
#include "UpcomingTabWindow.h"

#include "Database/MeetingDatabase.h"
#include "Platform/Contacts/ContactStore.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>

// The figures of a user with 200 meetings, written against what the builds compared have in common: the user's
// refresh, the return to the foreground and to the frame, and the heap allocations of the refresh. Each build
// makes its stores with its own save path; the content is the same.
namespace {

using Size = BenchStores::Size;

// Times one step after the lists an earlier refresh replaced are let go, as they are by the next time somebody
// waits.
template <typename Step>
double timed(const Step& step)
{
    QThreadPool::globalInstance()->waitForDone();
    const auto start = Figure::now();
    step();
    return Figure::millisecondsSince(start);
}

void LogInReads(benchmark::State& state, Size size, const QString& name)
{
    ConsoleToFile console;
    Figure figure(state, name, "report", "ms");
    if (!BenchLists::findsTheUsersMeetings(state, size, BenchStores::user()))
        return;
    for (auto _ : state)
        figure.add(timed(BenchLists::logInReads));
}

void ReturnToForeground(benchmark::State& state)
{
    ConsoleToFile console;
    Figure figure(state, "return to the foreground, 200 meetings in a store of 200,000", "report", "ms");
    if (!BenchLists::findsTheUsersMeetings(state, Size::Large, BenchStores::user()))
        return;
    for (auto _ : state) {
        figure.add(timed([] {
            BenchLists::logInReads();
            QCoreApplication::processEvents();
        }));
    }
}

// With the upcoming tab on display in a phone-sized window: the refresh, the screens' reload, the window painted.
void ReturnToTheFrame(benchmark::State& state)
{
    ConsoleToFile console;
    Figure figure(state, "return to the frame, 200 meetings in a store of 200,000", "report", "ms");
    contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::Authorized);
    if (!BenchLists::findsTheUsersMeetings(state, Size::Large, BenchStores::user()))
        return;
    UpcomingTabWindow window;
    for (auto _ : state) {
        QThreadPool::globalInstance()->waitForDone();
        window.settle();
        figure.add(timed([&window] {
            MeetingDatabase::refreshAll();
            window.settle();
        }));
    }
}

void AllocationsPerListedMeeting(benchmark::State& state)
{
    ConsoleToFile console;
    Figure figure(state, "heap allocations per listed meeting, log-in finds of 200 in a store of 200,000", "report",
                  "allocations");
    if (!BenchLists::findsTheUsersMeetings(state, Size::Large, BenchStores::user()))
        return;
    for (auto _ : state) {
        const quint64 before = AllocationCount::total();
        MeetingDatabase::refreshAll();
        const quint64 made = AllocationCount::total() - before;
        figure.add(double(made) / double(std::max<qsizetype>(BenchLists::listedMeetings(), 1)));
    }
}

}  // namespace

BENCHMARK_CAPTURE(LogInReads, small, Size::Small, "log-in finds, 200 meetings in a store of 10,000")->Iterations(20);
BENCHMARK_CAPTURE(LogInReads, large, Size::Large, "log-in finds, 200 meetings in a store of 200,000")->Iterations(20);
BENCHMARK(ReturnToForeground)->Iterations(20);
BENCHMARK(ReturnToTheFrame)->Iterations(10);
BENCHMARK(AllocationsPerListedMeeting)->Iterations(2);
