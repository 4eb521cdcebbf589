#pragma once

#include "Database/MeetingDatabase.h"

// Frees the lists a refresh replaced on the main thread, once the frame that shows the refresh has come, one slice
// per turn of the event loop: neither the refresh nor its frame waits for any of the frees, what comes meanwhile
// waits for a slice at most, and no other thread frees beside the main thread's allocations, where both would wait
// on the allocator's lock.
class MeetingListsRelease {
public:
    MeetingListsRelease() = delete;

    // Takes lists that may hold the last references to thousands of meetings.
    static void letGo(MeetingDatabase::MeetingLists lists);
    // Whether meetings let go are still waiting to be freed.
    static bool pending();
};
