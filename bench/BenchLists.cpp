/*
 * Runs the reads a log-in makes against the store and counts the meetings they list, so a
 * benchmark can tell early that the signed-in user sees nothing.
 */
#include "BenchLists.h"

#include "Database/MeetingDatabase.h"

void BenchLists::logInReads()
{
    MeetingDatabase::refreshAll();
    benchmark::DoNotOptimize(MeetingDatabase::getAttendingMeetings());
    benchmark::DoNotOptimize(MeetingDatabase::getHostingMeetings());
}

qsizetype BenchLists::listedMeetings()
{
    qsizetype listed = 0;
    // Both calls yield collections of lists; the count is the sum of every inner list's size
    // across the two.
    for (const auto& lists : {MeetingDatabase::attendingMeetings(), MeetingDatabase::hostingMeetings()}) {
        for (const auto& list : lists)
            listed += list.size();
    }
    return listed;
}

bool BenchLists::findsTheUsersMeetings(benchmark::State& state, BenchStores::Size size, const QString& user)
{
    BenchStores::signIn(size, user);
    logInReads();
    if (listedMeetings() > 0)
        return true;
    state.SkipWithError("the store shows the user no meeting");
    return false;
}
