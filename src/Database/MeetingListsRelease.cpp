#include "Database/MeetingListsRelease.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace {

// A slice takes well under a millisecond, so a tap that comes meanwhile waits no longer than that.
constexpr qsizetype sliceMeetings = 256;

MeetingDatabase::MeetingLists& waiting()
{
    static MeetingDatabase::MeetingLists lists;
    return lists;
}

bool& sliceScheduled()
{
    static bool scheduled = false;
    return scheduled;
}

void freeOneSlice()
{
    MeetingDatabase::MeetingLists& lists = waiting();
    qsizetype left = sliceMeetings;
    while (!lists.isEmpty() && left > 0) {
        MeetingDatabase::MeetingList& list = lists.last();
        // Lists a screen still shares free nothing: their meetings stay with the screen.
        if (!list.isDetached()) {
            lists.removeLast();
            continue;
        }
        const qsizetype taken = std::min(left, list.size());
        list.remove(list.size() - taken, taken);
        left -= taken;
        if (list.isEmpty())
            lists.removeLast();
    }
}

void scheduleSlice()
{
    if (sliceScheduled() || waiting().isEmpty())
        return;
    sliceScheduled() = true;
    // Posted behind the events waiting, so that they go first.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        sliceScheduled() = false;
        freeOneSlice();
        scheduleSlice();
    });
}

}  // namespace

void MeetingListsRelease::letGo(MeetingDatabase::MeetingLists lists)
{
    // With no event loop to wait for, they are freed here.
    if (!QCoreApplication::instance())
        return;
    for (MeetingDatabase::MeetingList& list : lists) {
        if (!list.isEmpty())
            waiting().append(std::move(list));
    }
    scheduleSlice();
}

bool MeetingListsRelease::pending()
{
    return !waiting().isEmpty();
}
