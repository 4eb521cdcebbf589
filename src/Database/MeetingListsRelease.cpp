#include "Database/MeetingListsRelease.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

// The frame that shows a refresh comes well within this pause after it; the slices start once it is over.
constexpr int pauseMilliseconds = 250;
// A slice takes well under a millisecond, so a tap that comes meanwhile waits no longer than that.
constexpr qsizetype sliceMeetings = 256;

MeetingDatabase::MeetingLists& waiting()
{
    static MeetingDatabase::MeetingLists lists;
    return lists;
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

// Owned by the application, so that it goes before the event loop does.
QTimer* sliceTimer()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [] {
            freeOneSlice();
            if (!waiting().isEmpty())
                sliceTimer()->start(0);
        });
    }
    return timer;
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
    if (!waiting().isEmpty())
        sliceTimer()->start(pauseMilliseconds);
}

bool MeetingListsRelease::pending()
{
    return !waiting().isEmpty();
}
