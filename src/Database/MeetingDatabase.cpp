/*
 * Keeps the signed-in user's meetings in two process-wide pairs of lists, attending and hosting,
 * and sends every change both into those lists and, through MeetingOutbox, to the backend. Local
 * writes place a record at once with upsertLocalMeeting and queue a create, save, answer or remove
 * addressed by targetOf. The completions of those writes later fill in the identifier or merge the
 * stored answers. refreshAll first delivers queued writes, then runs the three finds, parts their
 * results into the lists and swaps them in through replaceLists, which tells MeetingListsNotifier
 * and releases the old records. The unanswered flag follows the awaiting-response list and drives
 * the upcoming tab's images through an installed callback.
 */
#include "Database/MeetingDatabase.h"

#include "Database/Account.h"
#include "Database/MeetingListsNotifier.h"
#include "Database/MeetingListsRelease.h"
#include "Database/MeetingOutbox.h"
#include "Database/MeetingWrite.h"
#include "Database/SynchronousStep.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Client.h"
#include "Platform/Backend/ConcurrentFind.h"
#include "Platform/Backend/Engine.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/Store.h"
#include "Platform/Console.h"
#include "Platform/ConsoleBurst.h"

#include <QPointer>

#include <utility>

namespace {

// Positions in the attending pair: index 0 holds meetings the user has not answered, index 1 those
// the user accepted.
constexpr qsizetype awaitingResponse = 0;
constexpr qsizetype accepted = 1;
// Positions in the hosting pair: index 0 holds unsent drafts, index 1 sent meetings that have not
// started.
constexpr qsizetype drafts = 0;
constexpr qsizetype sentUpcoming = 1;

// Handed out as a copy by meetingMinutesData; it is const, and no meeting record feeds it.
const QList<qint64> meetingMinutes = {
    195, 205, 187, 183, 216, 184, 235, 211, 216, 203, 221, 217, 234, 182, 187, 222, 196, 215, 186, 186,
    165, 147, 169, 218, 131, 127, 158, 201, 152, 182, 172, 198, 191, 197, 165, 121, 133, 194, 186, 104,
    100, 68,  94,  141, 114, 90,  82,  150, 120, 135, 88,  105, 67,  63,  74,  93,  79,  76,  134, 26,
    61,  16,  35,  61,  27,  51,  0,   38,  39,  28,  0,   51,  29,  65,  0,   58,  60,  30,  42,
};

// Function-local statics, here and below, are made on first call, so every caller in the process
// shares one value whatever order statics start in.
bool& unansweredFlag()
{
    static bool flag = false;
    return flag;
}

// A QPointer becomes null when its object is destroyed, so the flag's setter skips a bar item that
// no longer exists.
QPointer<QObject>& tabBarItem()
{
    static QPointer<QObject> item;
    return item;
}

// Empty until setUpcomingTabImages installs a callback; while it is empty, setting the flag draws
// nothing.
MeetingDatabase::UpcomingTabImages& tabImages()
{
    static MeetingDatabase::UpcomingTabImages images;
    return images;
}

// Sorts in place with Meeting::sort; writes append at the end, so readers sort before they rely on
// the order.
void sortEachList(MeetingDatabase::MeetingLists& lists)
{
    for (MeetingDatabase::MeetingList& list : lists)
        Meeting::sort(list);
}

// Removes just the first record whose id matches, as indexOfMeeting finds it; since absent ids
// match each other, a record without an id removes the first id-less record in the lists.
void removeFirstMatch(const Meeting& meeting, MeetingDatabase::MeetingLists& lists)
{
    if (const auto index = MeetingDatabase::indexOfMeeting(meeting, lists))
        lists[index->first].removeAt(index->second);
}

// Before the first refresh a static holds no lists; a local change then starts from two empty ones.
MeetingDatabase::MeetingList& listOf(MeetingDatabase::MeetingLists& lists, qsizetype index)
{
    // Pads to two lists and never past: with no lists and index 1, two empty lists are appended
    // and the second is returned.
    while (lists.size() < 2)
        lists.append(MeetingDatabase::MeetingList());
    return lists[index];
}

const QString meetingClass = QStringLiteral("Meeting");

// The object a write of the record reaches: its identifier, or while its creation waits, its placeholder. A
// record that has neither (its creation was refused) stays local.
std::optional<QString> targetOf(Meeting& meeting)
{
    if (meeting.id())
        return *meeting.id();
    if (meeting.placeholder().isEmpty())
        return std::nullopt;
    // Once the outbox reports the identifier the creation got, it is kept on the record, so the
    // next call takes the first branch.
    if (const auto id = MeetingOutbox::identifierFor(meeting.placeholder())) {
        meeting.setId(*id);
        return *id;
    }
    return meeting.placeholder();
}

void deleteMeeting(const std::shared_ptr<Meeting>& meeting)
{
    // The record leaves both pairs at once; the backend remove is queued only when targetOf finds
    // an object, so a record whose creation was refused just vanishes locally.
    removeFirstMatch(*meeting, MeetingDatabase::hostingMeetings());
    removeFirstMatch(*meeting, MeetingDatabase::attendingMeetings());
    if (const auto target = targetOf(*meeting))
        MeetingOutbox::submit(MeetingWrite::remove(*target));
}

// A find that failed keeps what was loaded before; one that failed to reach the backend is an outage.
void findFailed(const backend::Error& error)
{
    if (backend::Client::engine()->failedToReach(error))
        MeetingOutbox::noteUnreachable();
}

// Where the refresh puts what it found.
void replaceLists(MeetingDatabase::MeetingLists attending, MeetingDatabase::MeetingLists hosting)
{
    // Both pairs are swapped in before the notifier runs; before holds the old attending lists
    // followed by the old hosting lists, the same order as the after argument.
    MeetingDatabase::MeetingLists before = std::exchange(MeetingDatabase::attendingMeetings(), std::move(attending)) +
                                           std::exchange(MeetingDatabase::hostingMeetings(), std::move(hosting));
    // The changes are worked out from before while its records are still held; only then does
    // letGo take ownership of the old records.
    MeetingListsNotifier::listsReplaced(before, MeetingDatabase::attendingMeetings() + MeetingDatabase::hostingMeetings());
    MeetingListsRelease::letGo(std::move(before));
}

// What a find gave: the meetings, each made as its object was read, or the error that ended it.
struct Found {
    // Meetings in the order the find returned them; objects without a host text are absent.
    MeetingDatabase::MeetingList meetings;
    // Set when the find ended in error; reported then discards the meetings read before it.
    std::optional<backend::Error> error;
};

// Runs on any thread; only the find that logs each meeting runs on the main thread, whose lines they are.
Found meetingsFound(const backend::Query& query, bool logEach)
{
    Found found;
    // Held for the length of the find, so every per-meeting console line falls inside it.
    const platform::ConsoleBurst burst;
    // The object is moved into the taking overload of meetingFromObject, which moves its values
    // out instead of copying them; a null result, from an object without a host text, is skipped.
    query.findEachObject(found.error, [&found, logEach](backend::Object&& object) {
        auto meeting = MeetingDatabase::meetingFromObject(std::move(object));
        if (!meeting)
            return;
        if (logEach)
            platform::console([&meeting](QString& line) { meeting->appendDescription(line); });
        found.meetings.append(std::move(meeting));
    });
    return found;
}

// The meetings found, or nothing after the console line of the failure; on the main thread.
std::optional<MeetingDatabase::MeetingList> reported(Found found, const char* failureLine)
{
    // A failed find yields nothing even when some meetings were read before the error, so the
    // caller keeps its older list rather than a partial one.
    if (found.error) {
        platform::console(failureLine);
        findFailed(*found.error);
        return std::nullopt;
    }
    return std::move(found.meetings);
}

// The finds of a refresh; the store is told their keys before it opens (indexFoundKeys).
backend::Query attendingQuery(const QString& me, const QDateTime& now)
{
    // Meetings sent to the user that start now or later, earliest first; attendingLists parts them
    // into unanswered and accepted afterwards.
    return backend::Query(meetingClass)
        .whereKeyContainsAll("attendees", {backend::Value(me)})
        .whereKeyEqualTo("status", "Sent")
        .whereKeyGreaterThanOrEqualTo("startDate", now)
        .orderByAscending("startDate");
}

// The user's own sent meetings from now on, earliest first.
backend::Query sentHostingQuery(const QString& me, const QDateTime& now)
{
    return backend::Query(meetingClass)
        .whereKeyEqualTo("host", me)
        .whereKeyEqualTo("status", "Sent")
        .whereKeyGreaterThanOrEqualTo("startDate", now)
        .orderByAscending("startDate");
}

// Drafts have no date bound, so an unsent meeting whose start has passed is still found.
backend::Query draftsQuery(const QString& me)
{
    return backend::Query(meetingClass)
        .whereKeyEqualTo("host", me)
        .whereKeyEqualTo("status", "Unsent")
        .orderByAscending("startDate");
}

// The console lines that reported prints, one per find, picked by the caller.
const char* const attendingFailure = "Error occurred when finding objects in datbase.";
const char* const hostingFailure = "Error occurred when finding hosting meetings in datbase.";
const char* const draftsFailure = "Error occurred when finding unsent meetings in datbase.";

// The attending meetings found, parted by the user's answer; nothing when the find failed.
std::optional<MeetingDatabase::MeetingLists> attendingLists(Found found, const QString& me)
{
    auto meetings = reported(std::move(found), attendingFailure);
    if (!meetings)
        return std::nullopt;
    // Both lists exist even when nothing was found, so index 1 is valid in every result.
    MeetingDatabase::MeetingLists result{{}, {}};
    bool unanswered = false;
    for (const auto& meeting : std::as_const(*meetings)) {
        // An acceptance wins when the user is in both answer lists; a user in respondedNo only is
        // left out. With the user in respondedYes of A, in neither list of B and in respondedNo of
        // C, A goes to list 1, B goes to list 0 and sets the flag, and C goes nowhere.
        if (meeting->respondedYes().contains(me)) {
            result[accepted].append(meeting);
        } else if (!meeting->respondedNo().contains(me)) {
            result[awaitingResponse].append(meeting);
            unanswered = true;
        }
    }
    // The declined ones go with it.
    MeetingListsRelease::letGo({std::move(*meetings)});
    // Reached only after a successful find, so a failure leaves the flag as the last success set
    // it.
    MeetingDatabase::setHasUnansweredMeetings(unanswered);
    return result;
}

std::optional<MeetingDatabase::MeetingLists> findAttendingMeetings(const QDateTime& now)
{
    const QString me = CurrentUser::username();
    // This find logs each meeting, so it runs on the main thread.
    return attendingLists(meetingsFound(attendingQuery(me, now), true), me);
}

std::optional<MeetingDatabase::MeetingList> findSentHostingMeetings(const QDateTime& now)
{
    return reported(meetingsFound(sentHostingQuery(CurrentUser::username(), now), false), hostingFailure);
}

std::optional<MeetingDatabase::MeetingList> findDrafts()
{
    return reported(meetingsFound(draftsQuery(CurrentUser::username()), false), draftsFailure);
}

// The meeting of an object whose values read(key) gives; null without a "host" text.
template <typename Read>
std::shared_ptr<Meeting> meetingOf(const backend::Object& object, const Read& read)
{
    // A missing or non-text host drops the whole object.
    auto host = read(QStringLiteral("host")).toText();
    if (!host)
        return nullptr;
    auto meeting = std::make_shared<Meeting>();
    meeting->setId(object.objectId());
    meeting->setRevision(object.revision());
    // An unknown status text leaves the record's default status in place.
    if (const auto status = read(QStringLiteral("status")).toText()) {
        if (const auto known = Meeting::statusFromRawValue(*status))
            meeting->setStatus(*known);
    }
    meeting->setHost(*host);
    // An optional field is set only when the stored value is of the right kind; otherwise it stays
    // absent.
    meeting->setTitle(read(QStringLiteral("title")).toText());
    meeting->setStartDate(read(QStringLiteral("startDate")).toDate());
    meeting->setDuration(read(QStringLiteral("duration")).toInteger());
    meeting->setLocation(read(QStringLiteral("location")).toText());
    // Missing answer and attendee lists become empty lists.
    meeting->setAttendees(read(QStringLiteral("attendees")).toStringList().value_or(QStringList()));
    meeting->setRespondedYes(read(QStringLiteral("respondedYes")).toStringList().value_or(QStringList()));
    meeting->setRespondedNo(read(QStringLiteral("respondedNo")).toStringList().value_or(QStringList()));
    // One point per stored element, so that points pair by position with other copies of the meeting;
    // an element that is not a text reads as an empty point.
    // The users a point names are the meeting's attendees but for rare ones: they share the attendees' names.
    // A text the list alone holds is moved into its point, which then reads it in place.
    backend::Value points = read(QStringLiteral("talkingPoints"));
    if (auto texts = std::move(points).toStringList()) {
        meeting->talkingPoints().reserve(texts->size());
        for (QString& text : *texts)
            meeting->talkingPoints().append(TalkingPoint::decode(std::move(text), meeting->attendees()));
    } else if (const auto stored = points.toList()) {
        for (const backend::Value& element : *stored)
            meeting->talkingPoints().append(TalkingPoint::decode(element.toText().value_or(QString())));
    }
    return meeting;
}

}  // namespace

void MeetingDatabase::indexFoundKeys()
{
    QStringList keys;
    // The queries are built with empty values only to read the keys they constrain or order by,
    // here attendees, status, startDate and host, each kept once after removeDuplicates.
    for (const backend::Query& query : {attendingQuery({}, {}), sentHostingQuery({}, {}), draftsQuery({})})
        keys += query.keys();
    keys.removeDuplicates();
    backend::Store::indexKeys(meetingClass, keys);
}

MeetingDatabase::MeetingLists MeetingDatabase::getAttendingMeetings()
{
    // Sorted in place, so the store keeps the order too; the copy holds the same records, so
    // changing one changes what the store holds.
    sortAttendingMeetings();
    return attendingMeetings();
}

MeetingDatabase::MeetingLists MeetingDatabase::getHostingMeetings()
{
    sortHostingMeetings();
    return hostingMeetings();
}

std::shared_ptr<Meeting> MeetingDatabase::nextAcceptedMeeting()
{
    sortAttendingMeetings();
    const MeetingLists& lists = attendingMeetings();
    // Before the first refresh there are no lists, so the size check guards index 1.
    if (lists.size() <= accepted || lists[accepted].isEmpty())
        return nullptr;
    return lists[accepted].first();
}

QList<qint64> MeetingDatabase::meetingMinutesData()
{
    return meetingMinutes;
}

bool MeetingDatabase::hasUnansweredMeetings()
{
    return unansweredFlag();
}

void MeetingDatabase::setHasUnansweredMeetings(bool hasUnansweredMeetings)
{
    // The flag is stored either way; the callback runs only while the bar item is alive and a
    // callback has been installed.
    unansweredFlag() = hasUnansweredMeetings;
    if (QObject* item = tabBarItem(); item && tabImages())
        tabImages()(item, hasUnansweredMeetings);
}

QObject* MeetingDatabase::upcomingTabBarItem()
{
    return tabBarItem();
}

void MeetingDatabase::setUpcomingTabBarItem(QObject* item)
{
    // The images are not redrawn here; the next flag write shows the current state on the new
    // item.
    tabBarItem() = item;
}

void MeetingDatabase::setUpcomingTabImages(UpcomingTabImages images)
{
    tabImages() = std::move(images);
}

MeetingDatabase::MeetingLists& MeetingDatabase::attendingMeetings()
{
    // Empty until a refresh or a local change fills it; listOf pads it to two lists.
    static MeetingLists lists;
    return lists;
}

MeetingDatabase::MeetingLists& MeetingDatabase::hostingMeetings()
{
    static MeetingLists lists;
    return lists;
}

void MeetingDatabase::sortAttendingMeetings()
{
    sortEachList(attendingMeetings());
}

void MeetingDatabase::sortHostingMeetings()
{
    sortEachList(hostingMeetings());
}

std::optional<MeetingDatabase::MeetingIndex> MeetingDatabase::indexOfMeeting(const Meeting& meeting,
                                                                             const MeetingLists& lists)
{
    // Scans list by list, then by position, and returns the first hit; optional ids compare equal
    // when both are absent.
    for (qsizetype list = 0; list < lists.size(); ++list) {
        for (qsizetype position = 0; position < lists[list].size(); ++position) {
            if (lists[list][position]->id() == meeting.id())
                return MeetingIndex(list, position);
        }
    }
    return std::nullopt;
}

void MeetingDatabase::upsertLocalMeeting(const std::shared_ptr<Meeting>& meeting)
{
    upsertLocalMeeting(meeting, QDateTime::currentDateTime());
}

void MeetingDatabase::upsertLocalMeeting(const std::shared_ptr<Meeting>& meeting, const QDateTime& now)
{
    const QString me = CurrentUser::username();
    // Its fields are the person's now, not those of the revision it was read at.
    meeting->setRevision(0);
    // The record leaves both pairs first, so a change of status, date or answer moves it instead
    // of leaving a stale copy.
    removeFirstMatch(*meeting, hostingMeetings());
    removeFirstMatch(*meeting, attendingMeetings());

    // Without a start date the meeting counts as past: it never becomes an attending entry, and as
    // hosted it stays only while unsent.
    bool future = false;
    if (meeting->startDate()) {
        future = *meeting->startDate() >= now;
        platform::console(QStringLiteral("is meeting future? ") + (future ? "true" : "false"));
    }
    const bool sent = meeting->status() == Meeting::Status::Sent;

    // One record can land in both pairs, when the user hosts a sent meeting they also attend.
    if (future && sent && meeting->attendees().contains(me)) {
        if (meeting->respondedYes().contains(me))
            listOf(attendingMeetings(), accepted).append(meeting);
        else if (!meeting->respondedNo().contains(me))
            listOf(attendingMeetings(), awaitingResponse).append(meeting);
    }
    // Drafts stay whatever their date, and sent meetings stay only while upcoming: a sent meeting
    // of the user's that began an hour ago is removed and placed nowhere.
    if (meeting->host() == me) {
        if (!sent)
            listOf(hostingMeetings(), drafts).append(meeting);
        else if (future)
            listOf(hostingMeetings(), sentUpcoming).append(meeting);
    }
}

void MeetingDatabase::updateTabBadge()
{
    const MeetingLists& lists = attendingMeetings();
    // Empty lists, as before the first refresh, count as no unanswered meetings.
    setHasUnansweredMeetings(!lists.isEmpty() && !lists[awaitingResponse].isEmpty());
}

void MeetingDatabase::createMeeting(const std::shared_ptr<Meeting>& meeting)
{
    // Writes made before the identifier arrives wait behind the creation under this name.
    meeting->setPlaceholder(MeetingWrite::newPlaceholder());
    // Only the host goes with the creation, and later saves carry the other fields. The
    // completion's copy of the pointer keeps the record alive until the outcome arrives.
    MeetingOutbox::submit(MeetingWrite::create(meeting->placeholder(), meeting->host()),
                          [meeting](const MeetingWrite::Outcome& outcome) {
                              // Refused, the record stays local, as its later writes do.
                              if (outcome.error)
                                  meeting->setPlaceholder(QString());
                              else
                                  meeting->setId(outcome.objectId);
                          });
    platform::console("created meeting: " + meeting->description());
    // The badge is recomputed from the lists as they stand.
    updateTabBadge();
}

void MeetingDatabase::updateMeeting(const std::shared_ptr<Meeting>& meeting)
{
    platform::console("updating meeting: " + meeting->description());
    // A blank record is removed locally and from the backend instead of being saved.
    if (meeting->isBlank()) {
        platform::console("meeting is empty...deleting");
        deleteMeeting(meeting);
    } else {
        // Placed in the lists before the save is queued, so screens reading the store see the
        // change at once.
        upsertLocalMeeting(meeting);
        if (const auto target = targetOf(*meeting)) {
            // The answers kept from the stored copy show in the record too.
            MeetingOutbox::submit(MeetingWrite::save(*target, *meeting), [meeting](const MeetingWrite::Outcome& outcome) {
                // Without a stored copy in the outcome, the record keeps its own answers.
                if (!outcome.stored)
                    return;
                // A stored copy without a host text gives null, and nothing is merged.
                if (const auto stored = meetingFromObject(backend::Object::fromStored(*outcome.stored)))
                    MeetingWrite::keepStoredAnswers(*meeting, *stored);
            });
        }
    }
    updateTabBadge();
}

void MeetingDatabase::cancelMeeting(const std::shared_ptr<Meeting>& meeting)
{
    platform::console("cancelling meeting: " + meeting->description());
    deleteMeeting(meeting);
    updateTabBadge();
}

void MeetingDatabase::deleteDraft(const std::shared_ptr<Meeting>& meeting)
{
    platform::console("deleting draft " + meeting->description());
    deleteMeeting(meeting);
    updateTabBadge();
}

void MeetingDatabase::respondToMeeting(const std::shared_ptr<Meeting>& meeting)
{
    upsertLocalMeeting(meeting);
    const QString me = CurrentUser::username();
    // A record without an answer of the user would only write the stored copy back as it is.
    const bool answered = meeting->respondedYes().contains(me) || meeting->respondedNo().contains(me);
    // Both conditions are needed: a record with no target stays local, and one without the user's
    // answer is not sent.
    if (const auto target = targetOf(*meeting); target && answered)
        MeetingOutbox::submit(MeetingWrite::answer(*target, *meeting, me));
    updateTabBadge();
}

void MeetingDatabase::refreshAll()
{
    // Held for the whole refresh, the finds and the list swap included.
    const SynchronousStep step;
    // What waits for the backend goes first, so that the lists show it.
    MeetingOutbox::deliverNow();
    // Read before the finds, so a session ended by a refused token during them can be told apart
    // from one that was never open.
    const bool signedIn = Account::isLoggedIn();
    const QDateTime now = QDateTime::currentDateTime();
    const QString me = CurrentUser::username();
    // The user's own meetings are found beside the attending ones, which alone have console lines; what each
    // gave is told in the one order afterwards.
    Found sentFound;
    Found draftsFound;
    // The captures are by reference, so the two hosting results are read only after wait returns;
    // they are filled while the attending find runs here.
    backend::ConcurrentFind hostingFinds([&] {
        sentFound = meetingsFound(sentHostingQuery(me, now), false);
        draftsFound = meetingsFound(draftsQuery(me), false);
    });
    Found attendingFound = meetingsFound(attendingQuery(me, now), true);
    hostingFinds.wait();
    // The results are reported in a fixed order, attending, then sent, then drafts, so their
    // console lines and outbox notes always come out the same way.
    const auto attending = attendingLists(std::move(attendingFound), me);
    const auto sent = reported(std::move(sentFound), hostingFailure);
    const auto unsent = reported(std::move(draftsFound), draftsFailure);
    // Only a change from signed in to signed out during this refresh ends the session in the
    // outbox.
    if (signedIn && !Account::isLoggedIn())
        MeetingOutbox::sessionEnded();
    // Falls back to the list held now, or to an empty one before the first refresh.
    const auto kept = [](const MeetingLists& lists, qsizetype index) {
        return index < lists.size() ? lists[index] : MeetingList();
    };
    // Each failed find keeps its own lists: if only the drafts find fails, hosting becomes the old
    // drafts beside the newly found sent meetings, and attending is the new pair.
    replaceLists(attending.value_or(MeetingLists{kept(attendingMeetings(), awaitingResponse),
                                                 kept(attendingMeetings(), accepted)}),
                 MeetingLists{unsent.value_or(kept(hostingMeetings(), drafts)),
                              sent.value_or(kept(hostingMeetings(), sentUpcoming))});
}

MeetingDatabase::MeetingLists MeetingDatabase::fetchAttendingMeetings()
{
    return fetchAttendingMeetings(QDateTime::currentDateTime());
}

MeetingDatabase::MeetingLists MeetingDatabase::fetchAttendingMeetings(const QDateTime& now)
{
    // A failed find gives two empty lists; the store's own lists are untouched either way.
    return findAttendingMeetings(now).value_or(MeetingLists{{}, {}});
}

MeetingDatabase::MeetingLists MeetingDatabase::fetchHostingMeetings()
{
    return fetchHostingMeetings(QDateTime::currentDateTime());
}

MeetingDatabase::MeetingLists MeetingDatabase::fetchHostingMeetings(const QDateTime& now)
{
    // Both finds run on the calling thread, sent first, so a failure line for sent comes before
    // one for drafts; a failed find gives an empty list in its place.
    const auto sent = findSentHostingMeetings(now);
    const auto unsent = findDrafts();
    return MeetingLists{unsent.value_or(MeetingList()), sent.value_or(MeetingList())};
}

std::shared_ptr<Meeting> MeetingDatabase::meetingFromObject(const backend::Object& object)
{
    // Copies each value out and leaves the object as it was.
    return meetingOf(object, [&object](const QString& key) { return object.value(key).value_or(backend::Value()); });
}

std::shared_ptr<Meeting> MeetingDatabase::meetingFromObject(backend::Object&& object)
{
    // Takes each value out of the object; meetingOf reads every key once, so no taken key is read
    // again.
    return meetingOf(object, [&object](const QString& key) { return object.takeValue(key).value_or(backend::Value()); });
}

QMap<QString, backend::Value> MeetingDatabase::storedValues(const Meeting& meeting)
{
    // An absent optional becomes a null value, so a cleared field overwrites the stored one
    // instead of being left out.
    const auto orNull = [](const auto& optional) {
        return optional ? backend::Value(*optional) : backend::Value();
    };
    QStringList talkingPoints;
    // Each point is encoded to a text, the form meetingOf decodes from a text list.
    for (const auto& talkingPoint : meeting.talkingPoints())
        talkingPoints.append(talkingPoint->encode());
    return {{"status", Meeting::rawValue(meeting.status())},
            {"host", meeting.host()},
            {"title", orNull(meeting.title())},
            {"startDate", orNull(meeting.startDate())},
            {"duration", orNull(meeting.duration())},
            {"location", orNull(meeting.location())},
            {"attendees", meeting.attendees()},
            {"respondedYes", meeting.respondedYes()},
            {"respondedNo", meeting.respondedNo()},
            {"talkingPoints", talkingPoints}};
}

void MeetingDatabase::copyMeetingToObject(const Meeting& meeting, backend::Object& object)
{
    const QMap<QString, backend::Value> values = storedValues(meeting);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.setValue(it.key(), it.value());
    object.saveInBackground();
}
