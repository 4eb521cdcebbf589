/*
 * Turns a refresh's replacement of the store's lists into one listsChanged signal on a single
 * process-wide notifier. listsReplaced works out the changes at once, while the old records are
 * still held, and queues the emission so listeners hear it on a later turn of the event loop.
 * changesBetween compares meetings by identifier and revision, with sameMeetings as a shortcut
 * when every position matches.
 */
#include "Database/MeetingListsNotifier.h"

MeetingListsNotifier& MeetingListsNotifier::shared()
{
    // Made on the heap and never deleted, so it lives to the end of the process.
    static MeetingListsNotifier* notifier = new MeetingListsNotifier;
    return *notifier;
}

void MeetingListsNotifier::listsReplaced(const MeetingDatabase::MeetingLists& before,
                                         const MeetingDatabase::MeetingLists& after)
{
    QMetaObject::invokeMethod(
        &shared(), [changes = changesBetween(before, after)] { emit shared().listsChanged(changes); },
        Qt::QueuedConnection);
}

MeetingListsNotifier::Changes MeetingListsNotifier::changesBetween(const MeetingDatabase::MeetingLists& before,
                                                                   const MeetingDatabase::MeetingLists& after)
{
    // A refresh that found what was held, in the same places, changed nothing: the usual return to the foreground.
    if (sameMeetings(before, after))
        return {};
    // What was held before and not found again is left in here at the end: gone.
    QHash<QString, const Meeting*> unmatched;
    for (const MeetingDatabase::MeetingList& list : before) {
        for (const std::shared_ptr<Meeting>& meeting : list) {
            // Records without an id cannot be matched and are left out on both sides; for a
            // duplicate id among the old records, the last one wins.
            if (meeting->id())
                unmatched.insert(*meeting->id(), meeting.get());
        }
    }
    Changes changes;
    for (const MeetingDatabase::MeetingList& list : after) {
        for (const std::shared_ptr<Meeting>& meeting : list) {
            if (!meeting->id())
                continue;
            const auto held = unmatched.constFind(*meeting->id());
            // Each held id is erased when first met, so a second new record with the same id
            // counts as changed. Before {A at 3, B at 5} and after {A at 3, C at 1} give {C: 1, B:
            // 0}.
            const bool same = held != unmatched.cend() && sameMeeting(*held, meeting.get());
            if (held != unmatched.cend())
                unmatched.erase(held);
            if (!same)
                changes.insert(*meeting->id(), meeting->revision());
        }
    }
    for (auto gone = unmatched.cbegin(); gone != unmatched.cend(); ++gone)
        changes.insert(gone.key(), 0);
    return changes;
}

bool MeetingListsNotifier::sameMeeting(const Meeting* a, const Meeting* b)
{
    if (a == b)
        return true;
    // Revision 0 marks a record changed here, which matches only itself by pointer.
    return a && b && a->id() && a->id() == b->id() && a->revision() != 0 && a->revision() == b->revision();
}

bool MeetingListsNotifier::sameMeetings(const MeetingDatabase::MeetingLists& a, const MeetingDatabase::MeetingLists& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype list = 0; list < a.size(); ++list) {
        if (a[list].size() != b[list].size())
            return false;
        for (qsizetype row = 0; row < a[list].size(); ++row) {
            if (!sameMeeting(a[list][row].get(), b[list][row].get()))
                return false;
        }
    }
    return true;
}
