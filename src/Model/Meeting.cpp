/*
 * Implements the meeting record's status texts, its one-line debug description, the blank and
 * valid checks, copying for editing, the lifecycle calls that pass the record to the meeting
 * store, and the ordering of meetings. Every lifecycle method calls shared_from_this, so the
 * record must already be owned by a std::shared_ptr when it is called. Sorting splits a list into
 * groups and computes each meeting's key only once.
 */
#include "Model/Meeting.h"

#include "Database/MeetingDatabase.h"
#include "Model/CurrentUser.h"
#include "Model/DebugForm.h"
#include "Platform/Console.h"


namespace {

// Code points of the canonically composed form: comparing these in order makes canonically
// equivalent titles equal and does not depend on the locale.
QList<uint> titleKey(const QString& title)
{
    // Composing first makes "e" followed by a combining acute accent and a precomposed "é" both
    // yield the single code point U+00E9.
    return title.normalized(QString::NormalizationForm_C).toUcs4();
}

bool titleSortsBefore(const QString& a, const QString& b)
{
    const QList<uint> left = titleKey(a);
    const QList<uint> right = titleKey(b);
    // This compares raw code points, so "Zoo" (0x5A) sorts before "apple" (0x61).
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// Stable sort of one group by a key computed once per meeting.
template <typename Key>
void sortByKey(QList<std::shared_ptr<Meeting>>& group, Key (*key)(const Meeting&))
{
    // Keys are computed once per meeting, so normalisation runs n times rather than on every
    // comparison. Moving the pointers out leaves the group's entries empty until the loop below
    // writes them back.
    QList<std::pair<Key, std::shared_ptr<Meeting>>> keyed;
    keyed.reserve(group.size());
    for (auto& meeting : group)
        keyed.append({key(*meeting), std::move(meeting)});
    // Because the sort is stable, meetings with equal keys keep their incoming order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        group[i] = std::move(keyed[i].second);
}

// An invalid date sorts first, as QDateTime orders it.
std::pair<bool, qint64> dateKey(const Meeting& meeting)
{
    // This is only called for the dated group, so the start date is present.
    const QDateTime& start = *meeting.startDate();
    // The pair compares the flag first, so an invalid date gives (false, 0) and precedes every
    // valid (true, ms). Two invalid dates tie.
    return {start.isValid(), start.isValid() ? start.toMSecsSinceEpoch() : 0};
}

QList<uint> titleKeyOf(const Meeting& meeting)
{
    // This is only called for the titled group, so the title is present.
    return titleKey(*meeting.title());
}

}  // namespace

std::optional<Meeting::Status> Meeting::statusFromRawValue(const QString& text)
{
    if (text == u"Unsent")
        return Status::Unsent;
    if (text == u"Sent")
        return Status::Sent;
    return std::nullopt;
}

QString Meeting::rawValue(Status status)
{
    switch (status) {
    case Status::Unsent:
        return QStringLiteral("Unsent");
    case Status::Sent:
        return QStringLiteral("Sent");
    }
    // This is reached only for a value outside the enum, which yields an empty text.
    return {};
}

Meeting::Meeting()
    : m_host(CurrentUser::username())
    , m_attendees{CurrentUser::username()}
{
}

QString Meeting::description() const
{
    QString line;
    appendDescription(line);
    return line;
}

void Meeting::appendDescription(QString& line) const
{
    // Straight into the line, field by field: a refresh writes this line for every attending meeting.
    line += u"{(";
    DebugForm::appendOptionalText(line, m_id);
    line += u") title: ";
    DebugForm::appendOptionalText(line, m_title);
    line += u"; date: ";
    DebugForm::appendOptionalDate(line, m_startDate);
    line += u"; host: ";
    line += m_host;
    line += u"; attendees: ";
    DebugForm::appendTextList(line, m_attendees);
    line += u"; respondedYes: ";
    DebugForm::appendTextList(line, m_respondedYes);
    line += u"; respondedNo: ";
    DebugForm::appendTextList(line, m_respondedNo);
    line += u"; talking points: [";
    for (qsizetype i = 0; i < m_talkingPoints.size(); ++i) {
        if (i > 0)
            line += u", ";
        m_talkingPoints[i]->appendDescription(line);
    }
    line += u"]}";
}

bool Meeting::isBlank() const
{
    // A present field counts even when it is empty, so a title of "" already makes the record
    // non-blank.
    if (m_title || m_startDate || m_duration || m_location)
        return false;
    const bool onlyCurrentUserAttends =
        m_attendees.isEmpty() || (m_attendees.size() == 1 && m_attendees.first() == CurrentUser::username());
    return onlyCurrentUserAttends && m_talkingPoints.isEmpty();
}

bool Meeting::isValid() const
{
    // The start date only has to be present, not valid. A duration of 0 passes.
    return m_host == CurrentUser::username() && m_title && !m_title->isEmpty() && m_startDate && m_duration
        && *m_duration >= 0 && m_location && !m_location->isEmpty() && !m_attendees.isEmpty()
        && !m_talkingPoints.isEmpty();
}

std::shared_ptr<Meeting> Meeting::copy() const
{
    auto result = std::make_shared<Meeting>();
    result->m_id = m_id;
    result->m_placeholder = m_placeholder;
    // The copy's edit base comes from the store's stored form of this record at copy time, not
    // from this record's own edit base.
    result->m_editBase = MeetingDatabase::storedValues(*this);
    result->m_revision = m_revision;
    result->m_status = m_status;
    result->m_host = m_host;
    result->m_title = m_title;
    result->m_startDate = m_startDate;
    result->m_duration = m_duration;
    result->m_location = m_location;
    result->m_attendees = m_attendees;
    result->m_respondedYes = m_respondedYes;
    result->m_respondedNo = m_respondedNo;
    // Only the pointers are copied, so both records reach the same TalkingPoint objects.
    result->m_talkingPoints = m_talkingPoints;
    return result;
}

void Meeting::create()
{
    MeetingDatabase::createMeeting(shared_from_this());
}

bool Meeting::send()
{
    if (!isValid()) {
        platform::console("invalid send");
        return false;
    }
    // The status is set before the update, so the store receives the record as sent.
    m_status = Status::Sent;
    MeetingDatabase::updateMeeting(shared_from_this());
    return true;
}

bool Meeting::saveUnsent()
{
    if (m_status == Status::Sent)
        return false;
    MeetingDatabase::updateMeeting(shared_from_this());
    return true;
}

bool Meeting::cancel()
{
    MeetingDatabase::cancelMeeting(shared_from_this());
    return true;
}

bool Meeting::deleteDraft()
{
    if (m_status != Status::Unsent)
        return false;
    MeetingDatabase::deleteDraft(shared_from_this());
    return true;
}

bool Meeting::respond()
{
    MeetingDatabase::respondToMeeting(shared_from_this());
    return true;
}

void Meeting::sort(QList<std::shared_ptr<Meeting>>& meetings)
{
    QList<std::shared_ptr<Meeting>> dated;
    QList<std::shared_ptr<Meeting>> titled;
    QList<std::shared_ptr<Meeting>> untitled;
    // Moving empties the entries of meetings; the assignment at the end replaces the whole list.
    for (auto& meeting : meetings) {
        if (meeting->startDate())
            dated.append(std::move(meeting));
        else if (meeting->title())
            titled.append(std::move(meeting));
        else
            untitled.append(std::move(meeting));
    }
    sortByKey(dated, dateKey);
    sortByKey(titled, titleKeyOf);
    // For example, meetings at 10:00 and 9:00, one titled "Budget" and one untitled become [9:00,
    // 10:00, Budget, untitled].
    meetings = dated + titled + untitled;
}

bool operator==(const Meeting& a, const Meeting& b)
{
    // An undated meeting compared with itself gives false.
    return a.startDate() && b.startDate() && *a.startDate() == *b.startDate();
}

bool operator<(const Meeting& a, const Meeting& b)
{
    // When b is dated, an undated a never comes before it.
    if (b.startDate())
        return a.startDate() && *a.startDate() < *b.startDate();
    // When b has neither date nor title, every a comes before it, b itself included.
    if (!b.title())
        return true;
    // Here only a's title counts, even when a is dated.
    return a.title() && titleSortsBefore(*a.title(), *b.title());
}

bool operator<=(const Meeting& a, const Meeting& b)
{
    return !(b < a);
}

bool operator>=(const Meeting& a, const Meeting& b)
{
    return !(a < b);
}

bool operator>(const Meeting& a, const Meeting& b)
{
    return b < a;
}
