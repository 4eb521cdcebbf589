#pragma once

#include "Model/Meeting.h"
#include "Platform/Backend/Object.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The store of the signed-in user's meetings: process-wide lists that the screens read when they
// appear, the flag of unanswered meetings shown on the upcoming tab, and the dashboard's minute series.
// Everything here belongs to the main thread.
class MeetingDatabase {
public:
    using MeetingList = QList<std::shared_ptr<Meeting>>;
    // No lists before the first refresh, exactly two from then on.
    using MeetingLists = QList<MeetingList>;
    // (list index, position in that list)
    using MeetingIndex = std::pair<qsizetype, qsizetype>;

    MeetingDatabase() = delete;

    // The writes. Each changes the lists at once and returns; the backend work follows in the
    // background, and its completions run on the main thread holding the record itself.
    // The backend object is made holding "host" only; the record gets its id when that save completes.
    static void createMeeting(const std::shared_ptr<Meeting>& meeting);
    // Saves the whole record once it has an id; a blank record is deleted instead.
    static void updateMeeting(const std::shared_ptr<Meeting>& meeting);
    static void cancelMeeting(const std::shared_ptr<Meeting>& meeting);
    static void deleteDraft(const std::shared_ptr<Meeting>& meeting);
    // The record holds the current user's answer; it is merged into the backend copy unless that copy
    // already holds an answer of the user.
    static void respondToMeeting(const std::shared_ptr<Meeting>& meeting);

    // Names to the local store, before it opens, the keys the finds of a refresh constrain or order by, so that it
    // keeps their index rows from its making or its move to a new layout on.
    static void indexFoundKeys();
    // Replaces both lists by what the backend holds: the writes waiting for it, then three synchronous finds,
    // in one step. A list whose find fails stays as it was.
    static void refreshAll();
    // Attending: 0 awaiting response, 1 accepted; sets the unanswered flag unless the find fails.
    static MeetingLists fetchAttendingMeetings();
    static MeetingLists fetchAttendingMeetings(const QDateTime& now);
    // Hosting: 0 drafts of any date, 1 sent upcoming meetings.
    static MeetingLists fetchHostingMeetings();
    static MeetingLists fetchHostingMeetings(const QDateTime& now);

    // The stored form of a meeting, an object of the backend class "Meeting". A key that is missing or
    // of another kind reads as the record's default; an object without a "host" text gives null.
    static std::shared_ptr<Meeting> meetingFromObject(const backend::Object& object);
    // The same, the values taken out of an object nobody reads afterwards.
    static std::shared_ptr<Meeting> meetingFromObject(backend::Object&& object);
    // The ten keys of the stored form, absent values as null.
    static QMap<QString, backend::Value> storedValues(const Meeting& meeting);
    // Writes all ten keys, absent values as null, then saves in the background without completion.
    static void copyMeetingToObject(const Meeting& meeting, backend::Object& object);

    // Sorted, and given as the caller's own copy holding the same records. Attending: 0 awaiting
    // response, 1 accepted. Hosting: 0 drafts, 1 sent upcoming meetings.
    static MeetingLists getAttendingMeetings();
    static MeetingLists getHostingMeetings();
    // The earliest accepted meeting; null when there is none.
    static std::shared_ptr<Meeting> nextAcceptedMeeting();
    // Minutes spent in meetings, one value a day.
    static QList<qint64> meetingMinutesData();

    // Every write, of the same value too, gives the upcoming tab's item the matching images.
    static bool hasUnansweredMeetings();
    static void setHasUnansweredMeetings(bool hasUnansweredMeetings);
    // The upcoming tab's bar item. Not owned; setting it changes no image. Null when absent or destroyed.
    static QObject* upcomingTabBarItem();
    static void setUpcomingTabBarItem(QObject* item);
    // Gives the item the images of the flag. The store keeps the item but draws nothing: the application
    // installs the one that knows bar items at start.
    using UpcomingTabImages = std::function<void(QObject* item, bool unanswered)>;
    static void setUpcomingTabImages(UpcomingTabImages images);

    // The store's own lists and the list operations its refresh and writes are built on.
    static MeetingLists& attendingMeetings();
    static MeetingLists& hostingMeetings();
    static void sortAttendingMeetings();
    static void sortHostingMeetings();
    // The first record with the same id (two absent ids match); records are never matched by ==.
    static std::optional<MeetingIndex> indexOfMeeting(const Meeting& meeting, const MeetingLists& lists);
    // Takes the meeting out of both lists and puts it where its status, start date and the current
    // user's role now place it.
    static void upsertLocalMeeting(const std::shared_ptr<Meeting>& meeting);
    static void upsertLocalMeeting(const std::shared_ptr<Meeting>& meeting, const QDateTime& now);
    // Sets the flag from the list of meetings awaiting response.
    static void updateTabBadge();
};
