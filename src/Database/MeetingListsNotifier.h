#pragma once

#include "Database/MeetingDatabase.h"

#include <QObject>

// Tells the screen on display that a refresh has replaced the store's lists, so that it shows what they hold
// now: the one word the store says to the screens besides the upcoming tab's image.
class MeetingListsNotifier : public QObject {
    Q_OBJECT
public:
    static MeetingListsNotifier& shared();
    // Called by the store once a refresh has replaced the lists; the screens hear it once the event loop turns,
    // after the code that refreshed has gone on.
    static void listsReplaced();

    // Whether two meetings (none being a meeting too), or two lists of them, show alike: every field the same.
    static bool showAlike(const Meeting* a, const Meeting* b);
    static bool showAlike(const MeetingDatabase::MeetingLists& a, const MeetingDatabase::MeetingLists& b);

signals:
    void listsChanged();

private:
    MeetingListsNotifier() = default;
};
