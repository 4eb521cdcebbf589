#include "Database/MeetingDatabase.h"

#include "Database/MeetingListsNotifier.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Query.h"
#include "Platform/Console.h"
#include "Platform/UI/Image.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <deque>
#include <functional>

namespace {

constexpr qsizetype awaitingResponse = 0;
constexpr qsizetype accepted = 1;
constexpr qsizetype drafts = 0;
constexpr qsizetype sentUpcoming = 1;

const QList<qint64> meetingMinutes = {
    195, 205, 187, 183, 216, 184, 235, 211, 216, 203, 221, 217, 234, 182, 187, 222, 196, 215, 186, 186,
    165, 147, 169, 218, 131, 127, 158, 201, 152, 182, 172, 198, 191, 197, 165, 121, 133, 194, 186, 104,
    100, 68,  94,  141, 114, 90,  82,  150, 120, 135, 88,  105, 67,  63,  74,  93,  79,  76,  134, 26,
    61,  16,  35,  61,  27,  51,  0,   38,  39,  28,  0,   51,  29,  65,  0,   58,  60,  30,  42,
};

bool& unansweredFlag()
{
    static bool flag = false;
    return flag;
}

QPointer<ui::TabBarItem>& tabBarItem()
{
    static QPointer<ui::TabBarItem> item;
    return item;
}

void sortEachList(MeetingDatabase::MeetingLists& lists)
{
    for (MeetingDatabase::MeetingList& list : lists)
        Meeting::sort(list);
}

void removeFirstMatch(const Meeting& meeting, MeetingDatabase::MeetingLists& lists)
{
    if (const auto index = MeetingDatabase::indexOfMeeting(meeting, lists))
        lists[index->first].removeAt(index->second);
}

// Before the first refresh a static holds no lists; a local change then starts from two empty ones.
MeetingDatabase::MeetingList& listOf(MeetingDatabase::MeetingLists& lists, qsizetype index)
{
    while (lists.size() < 2)
        lists.append(MeetingDatabase::MeetingList());
    return lists[index];
}

const QString meetingClass = QStringLiteral("Meeting");

void writeError(const std::optional<backend::Error>& error)
{
    if (error)
        platform::console(error->debugText());
}

// Runs the completion with the stored object of the meeting, or writes the error of the fetch.
void fetchStoredObject(const QString& id, std::function<void(backend::Object)> completion)
{
    backend::Query(meetingClass)
        .getObjectInBackground(id, [completion = std::move(completion)](const std::optional<backend::Object>& object,
                                                                       const std::optional<backend::Error>& error) {
            if (!object || error) {
                writeError(error);
                return;
            }
            completion(*object);
        });
}

void appendMissing(QStringList& list, const QStringList& names)
{
    QSet<QString> present(list.begin(), list.end());
    for (const QString& name : names) {
        if (!present.contains(name)) {
            present.insert(name);
            list.append(name);
        }
    }
}

// Answers that reached the backend after the host loaded the record are kept: an answer the record does
// not know joins its list, and the relevant users of each stored talking point join the record's point of
// the same text (paired in order, each point at most once).
void keepStoredAnswers(Meeting& record, const Meeting& stored)
{
    QSet<QString> known(record.respondedYes().begin(), record.respondedYes().end());
    known.unite(QSet<QString>(record.respondedNo().begin(), record.respondedNo().end()));
    const auto unknownTo = [&known](const QStringList& names) {
        QStringList unknown;
        for (const QString& name : names) {
            if (!known.contains(name))
                unknown.append(name);
        }
        return unknown;
    };
    const QStringList newYes = unknownTo(stored.respondedYes());
    const QStringList newNo = unknownTo(stored.respondedNo());
    record.respondedYes().append(newYes);
    record.respondedNo().append(newNo);

    // The record's points of each text that are not paired yet, first one first.
    QHash<QString, std::deque<qsizetype>> unpaired;
    for (qsizetype i = 0; i < record.talkingPoints().size(); ++i)
        unpaired[record.talkingPoints()[i]->text()].push_back(i);
    for (const auto& storedPoint : stored.talkingPoints()) {
        const auto sameText = unpaired.find(storedPoint->text());
        if (sameText == unpaired.end() || sameText->empty())
            continue;
        const qsizetype i = sameText->front();
        sameText->pop_front();
        appendMissing(record.talkingPoints()[i]->relevantUsers(), storedPoint->relevantUsers());
    }
}

// The user's answer joins the backend copy, unless the copy holds an answer of the user already.
void mergeResponse(const Meeting& answered, backend::Object object)
{
    const QString me = CurrentUser::username();
    const std::shared_ptr<Meeting> stored = MeetingDatabase::meetingFromObject(object);
    if (!stored || stored->respondedYes().contains(me) || stored->respondedNo().contains(me))
        return;
    if (answered.respondedYes().contains(me)) {
        stored->respondedYes().append(me);
        const qsizetype paired = std::min(stored->talkingPoints().size(), answered.talkingPoints().size());
        for (qsizetype i = 0; i < paired; ++i) {
            if (answered.talkingPoints()[i]->relevantUsers().contains(me))
                stored->talkingPoints()[i]->relevantUsers().append(me);
        }
    } else if (answered.respondedNo().contains(me)) {
        stored->respondedNo().append(me);
    }
    MeetingDatabase::copyMeetingToObject(*stored, object);
}

void deleteMeeting(const std::shared_ptr<Meeting>& meeting)
{
    removeFirstMatch(*meeting, MeetingDatabase::hostingMeetings());
    removeFirstMatch(*meeting, MeetingDatabase::attendingMeetings());
    if (meeting->id())
        fetchStoredObject(*meeting->id(), [](backend::Object object) { object.deleteInBackground(); });
}

MeetingDatabase::MeetingList meetingsFrom(const QList<backend::Object>& objects, bool logEach)
{
    MeetingDatabase::MeetingList meetings;
    for (const backend::Object& object : objects) {
        const auto meeting = MeetingDatabase::meetingFromObject(object);
        if (!meeting)
            continue;
        if (logEach)
            platform::console(meeting->description());
        meetings.append(meeting);
    }
    return meetings;
}

}  // namespace

MeetingDatabase::MeetingLists MeetingDatabase::getAttendingMeetings()
{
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
    unansweredFlag() = hasUnansweredMeetings;
    ui::TabBarItem* item = tabBarItem();
    if (!item)
        return;
    if (hasUnansweredMeetings) {
        const ui::Image badge = ui::Image::named("tab_upcoming_with_badge");
        item->setImage(badge.withRenderingMode(ui::Image::RenderingMode::AlwaysOriginal));
        item->setSelectedImage(badge);
    } else {
        const ui::Image plain = ui::Image::named("tab_upcoming");
        item->setImage(plain);
        item->setSelectedImage(plain);
    }
}

ui::TabBarItem* MeetingDatabase::upcomingTabBarItem()
{
    return tabBarItem();
}

void MeetingDatabase::setUpcomingTabBarItem(ui::TabBarItem* item)
{
    tabBarItem() = item;
}

MeetingDatabase::MeetingLists& MeetingDatabase::attendingMeetings()
{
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
    removeFirstMatch(*meeting, hostingMeetings());
    removeFirstMatch(*meeting, attendingMeetings());

    bool future = false;
    if (meeting->startDate()) {
        future = *meeting->startDate() >= now;
        platform::console(QStringLiteral("is meeting future? ") + (future ? "true" : "false"));
    }
    const bool sent = meeting->status() == Meeting::Status::Sent;

    if (future && sent && meeting->attendees().contains(me)) {
        if (meeting->respondedYes().contains(me))
            listOf(attendingMeetings(), accepted).append(meeting);
        else if (!meeting->respondedNo().contains(me))
            listOf(attendingMeetings(), awaitingResponse).append(meeting);
    }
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
    setHasUnansweredMeetings(!lists.isEmpty() && !lists[awaitingResponse].isEmpty());
}

void MeetingDatabase::createMeeting(const std::shared_ptr<Meeting>& meeting)
{
    backend::Object object(meetingClass);
    object.setValue("host", meeting->host());
    object.saveInBackground([meeting, object](bool succeeded, const std::optional<backend::Error>& error) {
        if (succeeded)
            meeting->setId(object.objectId());
        else
            writeError(error);
    });
    platform::console("created meeting: " + meeting->description());
    updateTabBadge();
}

void MeetingDatabase::updateMeeting(const std::shared_ptr<Meeting>& meeting)
{
    platform::console("updating meeting: " + meeting->description());
    if (meeting->isBlank()) {
        platform::console("meeting is empty...deleting");
        deleteMeeting(meeting);
    } else {
        upsertLocalMeeting(meeting);
        if (meeting->id()) {
            fetchStoredObject(*meeting->id(), [meeting](backend::Object object) {
                if (const auto stored = meetingFromObject(object))
                    keepStoredAnswers(*meeting, *stored);
                copyMeetingToObject(*meeting, object);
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
    if (meeting->id())
        fetchStoredObject(*meeting->id(), [meeting](backend::Object object) { mergeResponse(*meeting, object); });
    updateTabBadge();
}

void MeetingDatabase::refreshAll()
{
    attendingMeetings() = fetchAttendingMeetings();
    hostingMeetings() = fetchHostingMeetings();
    MeetingListsNotifier::listsReplaced();
}

MeetingDatabase::MeetingLists MeetingDatabase::fetchAttendingMeetings()
{
    return fetchAttendingMeetings(QDateTime::currentDateTime());
}

MeetingDatabase::MeetingLists MeetingDatabase::fetchAttendingMeetings(const QDateTime& now)
{
    MeetingLists result{{}, {}};
    bool unanswered = false;
    const QString me = CurrentUser::username();
    std::optional<backend::Error> error;
    const QList<backend::Object> objects = backend::Query(meetingClass)
                                               .whereKeyContainsAll("attendees", {backend::Value(me)})
                                               .whereKeyEqualTo("status", "Sent")
                                               .whereKeyGreaterThanOrEqualTo("startDate", now)
                                               .orderByAscending("startDate")
                                               .findObjects(error);
    if (error) {
        platform::console("Error occurred when finding objects in datbase.");
        return result;
    }
    for (const auto& meeting : meetingsFrom(objects, true)) {
        if (meeting->respondedYes().contains(me)) {
            result[accepted].append(meeting);
        } else if (!meeting->respondedNo().contains(me)) {
            result[awaitingResponse].append(meeting);
            unanswered = true;
        }
    }
    setHasUnansweredMeetings(unanswered);
    return result;
}

MeetingDatabase::MeetingLists MeetingDatabase::fetchHostingMeetings()
{
    return fetchHostingMeetings(QDateTime::currentDateTime());
}

MeetingDatabase::MeetingLists MeetingDatabase::fetchHostingMeetings(const QDateTime& now)
{
    MeetingLists result{{}, {}};
    const QString me = CurrentUser::username();
    std::optional<backend::Error> error;
    const QList<backend::Object> sent = backend::Query(meetingClass)
                                            .whereKeyEqualTo("host", me)
                                            .whereKeyEqualTo("status", "Sent")
                                            .whereKeyGreaterThanOrEqualTo("startDate", now)
                                            .orderByAscending("startDate")
                                            .findObjects(error);
    if (error)
        platform::console("Error occurred when finding hosting meetings in datbase.");
    else
        result[sentUpcoming] = meetingsFrom(sent, false);

    const QList<backend::Object> unsent = backend::Query(meetingClass)
                                              .whereKeyEqualTo("host", me)
                                              .whereKeyEqualTo("status", "Unsent")
                                              .orderByAscending("startDate")
                                              .findObjects(error);
    if (error)
        platform::console("Error occurred when finding unsent meetings in datbase.");
    else
        result[drafts] = meetingsFrom(unsent, false);
    return result;
}

std::shared_ptr<Meeting> MeetingDatabase::meetingFromObject(const backend::Object& object)
{
    const auto read = [&object](const QString& key) { return object.value(key).value_or(backend::Value()); };
    const auto host = read(QStringLiteral("host")).toText();
    if (!host)
        return nullptr;
    auto meeting = std::make_shared<Meeting>();
    meeting->setId(object.objectId());
    if (const auto status = read(QStringLiteral("status")).toText()) {
        if (const auto known = Meeting::statusFromRawValue(*status))
            meeting->setStatus(*known);
    }
    meeting->setHost(*host);
    meeting->setTitle(read(QStringLiteral("title")).toText());
    meeting->setStartDate(read(QStringLiteral("startDate")).toDate());
    meeting->setDuration(read(QStringLiteral("duration")).toInteger());
    meeting->setLocation(read(QStringLiteral("location")).toText());
    meeting->setAttendees(read(QStringLiteral("attendees")).toStringList().value_or(QStringList()));
    meeting->setRespondedYes(read(QStringLiteral("respondedYes")).toStringList().value_or(QStringList()));
    meeting->setRespondedNo(read(QStringLiteral("respondedNo")).toStringList().value_or(QStringList()));
    // One point per stored element, so that points pair by position with other copies of the meeting;
    // an element that is not a text reads as an empty point.
    if (const auto stored = read(QStringLiteral("talkingPoints")).toList()) {
        for (const backend::Value& element : *stored)
            meeting->talkingPoints().append(TalkingPoint::decode(element.toText().value_or(QString())));
    }
    return meeting;
}

void MeetingDatabase::copyMeetingToObject(const Meeting& meeting, backend::Object& object)
{
    const auto orNull = [](const auto& optional) {
        return optional ? backend::Value(*optional) : backend::Value();
    };
    QStringList talkingPoints;
    for (const auto& talkingPoint : meeting.talkingPoints())
        talkingPoints.append(talkingPoint->encode());
    object.setValue("status", Meeting::rawValue(meeting.status()));
    object.setValue("host", meeting.host());
    object.setValue("title", orNull(meeting.title()));
    object.setValue("startDate", orNull(meeting.startDate()));
    object.setValue("duration", orNull(meeting.duration()));
    object.setValue("location", orNull(meeting.location()));
    object.setValue("attendees", meeting.attendees());
    object.setValue("respondedYes", meeting.respondedYes());
    object.setValue("respondedNo", meeting.respondedNo());
    object.setValue("talkingPoints", talkingPoints);
    object.saveInBackground();
}
