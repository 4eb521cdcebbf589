#pragma once

#include "Database/MeetingDatabase.h"

#include <QHash>
#include <QObject>

// Tells the screen on display that a refresh has replaced the store's lists, so that it shows what they hold
// now: the one word the store says to the screens besides the upcoming tab's image.
class MeetingListsNotifier : public QObject {
    Q_OBJECT
public:
    // What a refresh changed, by meeting identifier: the revision it found a meeting at that the lists before did
    // not hold (a new meeting, or a changed one), or 0 for a meeting it no longer found.
    using Changes = QHash<QString, qint64>;

    static MeetingListsNotifier& shared();
    // Called by the store once a refresh has replaced the lists before with the lists after; the screens hear it
    // once the event loop turns, after the code that refreshed has gone on.
    static void listsReplaced(const MeetingDatabase::MeetingLists& before, const MeetingDatabase::MeetingLists& after);
    static Changes changesBetween(const MeetingDatabase::MeetingLists& before, const MeetingDatabase::MeetingLists& after);

    // Whether two meetings (none being a meeting too), or two lists of them, are the same stored meetings at the
    // same revisions, so that a screen showing one shows the other. A record changed here since it was read has
    // no revision and is the same only as itself.
    static bool sameMeeting(const Meeting* a, const Meeting* b);
    static bool sameMeetings(const MeetingDatabase::MeetingLists& a, const MeetingDatabase::MeetingLists& b);

signals:
    void listsChanged(const MeetingListsNotifier::Changes& changes);

private:
    MeetingListsNotifier() = default;
};
