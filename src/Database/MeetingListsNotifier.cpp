#include "Database/MeetingListsNotifier.h"

MeetingListsNotifier& MeetingListsNotifier::shared()
{
    static MeetingListsNotifier* notifier = new MeetingListsNotifier;
    return *notifier;
}

void MeetingListsNotifier::listsReplaced()
{
    QMetaObject::invokeMethod(&shared(), &MeetingListsNotifier::listsChanged, Qt::QueuedConnection);
}

bool MeetingListsNotifier::showAlike(const Meeting* a, const Meeting* b)
{
    if (!a || !b)
        return a == b;
    // The description holds every field but these three.
    return a->status() == b->status() && a->duration() == b->duration() && a->location() == b->location()
           && a->description() == b->description();
}

bool MeetingListsNotifier::showAlike(const MeetingDatabase::MeetingLists& a, const MeetingDatabase::MeetingLists& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype list = 0; list < a.size(); ++list) {
        if (a[list].size() != b[list].size())
            return false;
        for (qsizetype row = 0; row < a[list].size(); ++row) {
            if (!showAlike(a[list][row].get(), b[list][row].get()))
                return false;
        }
    }
    return true;
}
