#include "AllocationCount.h"
#include "BenchStores.h"
#include "Figure.h"
#include "QuietConsole.h"

#include "Database/MeetingDatabase.h"
#include "Model/CurrentUser.h"
#include "Model/Meeting.h"
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/Query.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>

#include <sqlite3.h>

#include <malloc.h>

namespace {

using Size = BenchStores::Size;

// What a log-in reads: the three finds, their console lines and the sorted lists.
void logInReads()
{
    MeetingDatabase::refreshAll();
    benchmark::DoNotOptimize(MeetingDatabase::getAttendingMeetings());
    benchmark::DoNotOptimize(MeetingDatabase::getHostingMeetings());
}

double timedLogInReads(Size size, const QString& user)
{
    BenchStores::use(size);
    CurrentUser::setUsername(user);
    // What the last run replaced is let go by the time somebody logs in again.
    QThreadPool::globalInstance()->waitForDone();
    const auto start = Figure::now();
    logInReads();
    return Figure::millisecondsSince(start);
}

void LogInReads(benchmark::State& state, Size size, const QString& user, const QString& name, const QString& target)
{
    QuietConsole quiet;
    BenchStores::use(size);
    Figure figure(state, name, target, "ms");
    for (auto _ : state)
        figure.add(timedLogInReads(size, user));
}

// With the user's lists loaded, as when the window comes back to the foreground: the refresh replaces them.
void ReturnToForeground(benchmark::State& state, Size size, const QString& name, const QString& target)
{
    QuietConsole quiet;
    BenchStores::use(size);
    CurrentUser::setUsername(BenchStores::busyUser());
    logInReads();
    Figure figure(state, name, target, "ms");
    for (auto _ : state) {
        // The window comes back long after the last refresh, whose replaced lists are let go by then.
        QThreadPool::globalInstance()->waitForDone();
        const auto start = Figure::now();
        logInReads();
        QCoreApplication::processEvents();
        figure.add(Figure::millisecondsSince(start));
    }
}

void AllocationsPerListedMeeting(benchmark::State& state)
{
    QuietConsole quiet;
    BenchStores::use(Size::Large);
    CurrentUser::setUsername(BenchStores::busyUser());
    logInReads();
    Figure figure(state, "heap allocations per listed meeting, log-in finds of 10,000", "report", "allocations");
    for (auto _ : state) {
        const quint64 before = AllocationCount::total();
        MeetingDatabase::refreshAll();
        const quint64 made = AllocationCount::total() - before;
        qsizetype listed = 0;
        for (const auto& lists : {MeetingDatabase::attendingMeetings(), MeetingDatabase::hostingMeetings()}) {
            for (const auto& list : lists)
                listed += list.size();
        }
        figure.add(double(made) / double(std::max<qsizetype>(listed, 1)));
    }
}

// What the lists of the busy user's 10,000 meetings hold on the heap once loaded.
void ListedMeetingsMemory(benchmark::State& state)
{
    QuietConsole quiet;
    BenchStores::use(Size::Large);
    CurrentUser::setUsername(BenchStores::busyUser());
    Figure figure(state, "heap held by the lists of 10,000 meetings", "report", "MB");
    const auto inUse = [] {
        const struct mallinfo2 heap = mallinfo2();
        return double(heap.uordblks + heap.hblkhd);
    };
    for (auto _ : state) {
        MeetingDatabase::attendingMeetings() = {};
        MeetingDatabase::hostingMeetings() = {};
        QThreadPool::globalInstance()->waitForDone();
        const double before = inUse();
        logInReads();
        QThreadPool::globalInstance()->waitForDone();
        figure.add((inUse() - before) / (1024 * 1024));
    }
}

// The same reads through the remote engine, on the server scripts/bench starts.
void ServerLogInReads(benchmark::State& state)
{
    if (BenchStores::server().isEmpty()) {
        state.SkipWithError("no server given in TOVRA_BENCH_SERVER_URL (scripts/bench starts one)");
        return;
    }
    QuietConsole quiet;
    BenchStores::use(Size::Server);
    Figure figure(state, "log-in finds through the server, 200 meetings in a store of 200,000", "under 50", "ms");
    for (auto _ : state)
        figure.add(timedLogInReads(Size::Server, BenchStores::user()));
}

void LogInReadsRatio(benchmark::State& state)
{
    QuietConsole quiet;
    BenchStores::use(Size::Small);
    BenchStores::use(Size::Large);
    Figure figure(state, "log-in finds, 200 meetings: 200,000 ÷ 10,000", "at most 1.3", "×");
    for (auto _ : state) {
        const double small = timedLogInReads(Size::Small, BenchStores::user());
        const double large = timedLogInReads(Size::Large, BenchStores::user());
        figure.add(large / small);
    }
}

// The statement the client runs for the attending find, run directly on the file, reading the same columns.
const char* const attendingSql =
    "SELECT o.id, o.document, o.revision, o.checksum FROM (SELECT d.seq AS seq FROM members d WHERE d.key_id = "
    "(SELECT id FROM key_names WHERE class_name = ? AND name = ?) AND d.kind = ? AND d.value = ? AND EXISTS (SELECT 1 "
    "FROM scalars x WHERE x.seq = d.seq AND x.key_id = (SELECT id FROM key_names WHERE class_name = ? AND name = ?) "
    "AND x.kind = ? AND x.value = ?) AND EXISTS (SELECT 1 FROM scalars x WHERE x.seq = d.seq AND x.key_id = (SELECT "
    "id FROM key_names WHERE class_name = ? AND name = ?) AND x.kind = 4 AND x.value >= ?) ORDER BY (SELECT x.value "
    "FROM scalars x WHERE x.seq = d.seq AND x.key_id = (SELECT id FROM key_names WHERE class_name = ? AND name = ?)), "
    "d.seq LIMIT -1) s CROSS JOIN objects o ON o.seq = s.seq WHERE o.class_name = ?";

// Prepares the statement on its first run, as the client prepares its own on first use.
double directAttendingFind(sqlite3* db, sqlite3_stmt*& statement, const QDateTime& now)
{
    const QByteArray user = BenchStores::user().toUtf8();
    const auto text = [statement](int index, const char* value) {
        sqlite3_bind_text(statement, index, value, -1, SQLITE_STATIC);
    };
    const auto start = Figure::now();
    if (!statement)
        sqlite3_prepare_v2(db, attendingSql, -1, &statement, nullptr);
    text(1, "Meeting");
    text(2, "attendees");
    sqlite3_bind_int(statement, 3, 1);
    sqlite3_bind_text(statement, 4, user.constData(), int(user.size()), SQLITE_STATIC);
    text(5, "Meeting");
    text(6, "status");
    sqlite3_bind_int(statement, 7, 1);
    text(8, "Sent");
    text(9, "Meeting");
    text(10, "startDate");
    sqlite3_bind_int64(statement, 11, now.toMSecsSinceEpoch());
    text(12, "Meeting");
    text(13, "startDate");
    text(14, "Meeting");
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
        benchmark::DoNotOptimize(sqlite3_column_blob(statement, 1));
        bytes += sqlite3_column_bytes(statement, 0) + sqlite3_column_bytes(statement, 1);
        bytes += sqlite3_column_int64(statement, 2) + sqlite3_column_int64(statement, 3);
    }
    sqlite3_reset(statement);
    benchmark::DoNotOptimize(bytes);
    return Figure::millisecondsSince(start);
}

void ClientFindRatio(benchmark::State& state, const QString& name)
{
    QuietConsole quiet;
    BenchStores::use(Size::Large);
    sqlite3* db = nullptr;
    sqlite3_open_v2(backend::Client::databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The cache and the mapping of the client's own connections.
    sqlite3_exec(db, "PRAGMA cache_size=-32768; PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    Figure figure(state, name, "at most 1.3", "×");
    for (auto _ : state) {
        const QDateTime now = QDateTime::currentDateTime();
        const double direct = directAttendingFind(db, statement, now);
        const auto start = Figure::now();
        std::optional<backend::Error> error;
        const QList<backend::Object> found = backend::Query("Meeting")
                                                 .whereKeyContainsAll("attendees", {backend::Value(BenchStores::user())})
                                                 .whereKeyEqualTo("status", "Sent")
                                                 .whereKeyGreaterThanOrEqualTo("startDate", now)
                                                 .orderByAscending("startDate")
                                                 .findObjects(error);
        const double client = Figure::millisecondsSince(start);
        benchmark::DoNotOptimize(found);
        figure.add(client / direct);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// scripts/bench runs this in processes of its own, one measurement each.
void ClientFindRatioInAFreshProcess(benchmark::State& state)
{
    ClientFindRatio(state, "client find ÷ the same statement through the SQLite C API, in a fresh process");
}

void ClientFindRatioWithListsLoaded(benchmark::State& state)
{
    QuietConsole quiet;
    BenchStores::use(Size::Large);
    CurrentUser::setUsername(BenchStores::busyUser());
    logInReads();
    ClientFindRatio(state, "client find ÷ the same statement through the SQLite C API, the busy user's lists loaded");
}

// 1,000 saves started at once, until the last completion; the meetings go again afterwards.
double savesPerSecond(Size size)
{
    BenchStores::use(size);
    QList<backend::Object> objects;
    Meeting record;
    record.setStatus(Meeting::Status::Sent);
    record.setHost("15559999999");
    record.setTitle(QString("Burst"));
    record.setStartDate(QDateTime::currentDateTime().addDays(30));
    record.setAttendees({"15559999998", "15559999997"});
    const auto start = Figure::now();
    for (int i = 0; i < 1000; ++i) {
        backend::Object object("Meeting");
        MeetingDatabase::copyMeetingToObject(record, object);
        objects.append(object);
    }
    backend::Client::waitUntilIdle(600000);
    const double seconds = Figure::millisecondsSince(start) / 1000;
    for (backend::Object& object : objects)
        object.deleteInBackground();
    backend::Client::waitUntilIdle(600000);
    return 1000 / seconds;
}

void Saves(benchmark::State& state, Size size, const QString& name)
{
    BenchStores::use(size);
    Figure figure(state, name, "report", "saves/s");
    for (auto _ : state)
        figure.add(savesPerSecond(size));
}

void SavesRatio(benchmark::State& state)
{
    BenchStores::use(Size::Small);
    BenchStores::use(Size::Large);
    Figure figure(state, "saves per second: 10,000 ÷ 200,000", "at most 1.3", "×");
    for (auto _ : state)
        figure.add(savesPerSecond(Size::Small) / savesPerSecond(Size::Large));
}

void BytesPerMeeting(benchmark::State& state)
{
    BenchStores::use(Size::Large);
    const QString path = backend::Client::databasePath();
    // Everything into the file itself, so that its size is the store's.
    backend::Client::shutdown();
    Figure figure(state, "database file per meeting (200,000 meetings)", "under 1,000", "bytes");
    for (auto _ : state)
        figure.add(double(QFileInfo(path).size()) / BenchStores::meetingCount(Size::Large));
}

}  // namespace

BENCHMARK_CAPTURE(LogInReads, small, Size::Small, BenchStores::user(),
                  "log-in finds, 200 meetings in a store of 10,000", "under 20")
    ->Iterations(20);
BENCHMARK_CAPTURE(LogInReads, large, Size::Large, BenchStores::user(),
                  "log-in finds, 200 meetings in a store of 200,000", "under 20")
    ->Iterations(20);
BENCHMARK(LogInReadsRatio)->Iterations(20);
BENCHMARK_CAPTURE(LogInReads, busy, Size::Large, BenchStores::busyUser(),
                  "log-in finds, 10,000 meetings of the user's own", "under 100")
    ->Iterations(3);
BENCHMARK_CAPTURE(LogInReads, busyStore, Size::Busy, BenchStores::busyUser(),
                  "log-in finds, 100,000 meetings of the user's own", "under 1,000")
    ->Iterations(2);
BENCHMARK_CAPTURE(ReturnToForeground, busy, Size::Large, "return to the foreground, 10,000 meetings of the user's own",
                  "under 100")
    ->Iterations(3);
BENCHMARK_CAPTURE(ReturnToForeground, busyStore, Size::Busy,
                  "return to the foreground, 100,000 meetings of the user's own", "under 1,000")
    ->Iterations(2);
BENCHMARK(AllocationsPerListedMeeting)->Iterations(2);
BENCHMARK(ListedMeetingsMemory)->Iterations(1)->Repetitions(1);
BENCHMARK(ServerLogInReads)->Iterations(20);
BENCHMARK(ClientFindRatioInAFreshProcess)->Iterations(1);
BENCHMARK(ClientFindRatioWithListsLoaded)->Iterations(20);
// Few runs: each waits for 1,000 commits to reach the disk, and as long again for the deletes.
BENCHMARK_CAPTURE(Saves, small, Size::Small, "1,000 background saves, store of 10,000")->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(Saves, large, Size::Large, "1,000 background saves, store of 200,000")->Iterations(1)->Repetitions(3);
BENCHMARK(SavesRatio)->Iterations(1)->Repetitions(3);
BENCHMARK(BytesPerMeeting)->Iterations(1)->Repetitions(1);
