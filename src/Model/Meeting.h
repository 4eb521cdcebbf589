#pragma once

#include "Model/TalkingPoint.h"
#include "Platform/Backend/Value.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A meeting: host, time, place, invited people, their answers and the talking points. Shared by
// reference; the lists it holds are values, the talking points in them shared objects.
class Meeting : public std::enable_shared_from_this<Meeting> {
public:
    enum class Status { Unsent, Sent };
    // The backend's texts for a status: "Unsent" and "Sent", matched whole and case-sensitively.
    static std::optional<Status> statusFromRawValue(const QString& text);
    static QString rawValue(Status status);

    // Host and sole attendee are the current user at the moment of construction.
    Meeting();
    Meeting(const Meeting&) = delete;
    Meeting& operator=(const Meeting&) = delete;

    const std::optional<QString>& id() const { return m_id; }
    std::optional<QString>& id() { return m_id; }
    void setId(const std::optional<QString>& id) { m_id = id; }
    // What the store calls the meeting's object while its creation waits to reach the backend; empty once
    // the record has its id, or when the store never made one. Not part of the stored form.
    const QString& placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder) { m_placeholder = placeholder; }
    // In a copy made for editing: the stored form of the record it was copied from, as it stood then, so that
    // a save merges what this edit changed into what the backend holds. Empty in other records.
    const QMap<QString, backend::Value>& editBase() const { return m_editBase; }
    // The stored revision the record's fields were read at; 0 once they are changed here, or when never read.
    // Not part of the stored form.
    qint64 revision() const { return m_revision; }
    void setRevision(qint64 revision) { m_revision = revision; }

    Status status() const { return m_status; }
    Status& status() { return m_status; }
    void setStatus(Status status) { m_status = status; }

    const QString& host() const { return m_host; }
    QString& host() { return m_host; }
    void setHost(const QString& host) { m_host = host; }

    const std::optional<QString>& title() const { return m_title; }
    std::optional<QString>& title() { return m_title; }
    void setTitle(const std::optional<QString>& title) { m_title = title; }

    const std::optional<QDateTime>& startDate() const { return m_startDate; }
    std::optional<QDateTime>& startDate() { return m_startDate; }
    void setStartDate(const std::optional<QDateTime>& startDate) { m_startDate = startDate; }

    // Minutes.
    const std::optional<qint64>& duration() const { return m_duration; }
    std::optional<qint64>& duration() { return m_duration; }
    void setDuration(const std::optional<qint64>& duration) { m_duration = duration; }

    const std::optional<QString>& location() const { return m_location; }
    std::optional<QString>& location() { return m_location; }
    void setLocation(const std::optional<QString>& location) { m_location = location; }

    const QStringList& attendees() const { return m_attendees; }
    QStringList& attendees() { return m_attendees; }
    void setAttendees(const QStringList& attendees) { m_attendees = attendees; }

    const QStringList& respondedYes() const { return m_respondedYes; }
    QStringList& respondedYes() { return m_respondedYes; }
    void setRespondedYes(const QStringList& respondedYes) { m_respondedYes = respondedYes; }

    const QStringList& respondedNo() const { return m_respondedNo; }
    QStringList& respondedNo() { return m_respondedNo; }
    void setRespondedNo(const QStringList& respondedNo) { m_respondedNo = respondedNo; }

    const QList<std::shared_ptr<TalkingPoint>>& talkingPoints() const { return m_talkingPoints; }
    QList<std::shared_ptr<TalkingPoint>>& talkingPoints() { return m_talkingPoints; }
    void setTalkingPoints(const QList<std::shared_ptr<TalkingPoint>>& talkingPoints)
    {
        m_talkingPoints = talkingPoints;
    }

    QString description() const;
    // The same, appended to a line the caller reuses.
    void appendDescription(QString& line) const;
    // Whether nothing but the defaults is set.
    bool isBlank() const;
    // Whether the record may be sent.
    bool isValid() const;
    // A new record with every property of this one; the talking points stay shared, the lists do not.
    std::shared_ptr<Meeting> copy() const;

    // The lifecycle: each hands this very record (held by a shared_ptr) to the meeting store, which
    // changes its lists at once and reaches the backend in the background.
    void create();
    // Refused, with the console line "invalid send", unless the record is valid.
    bool send();
    // Refused for a sent record.
    bool saveUnsent();
    bool cancel();
    // Refused for a sent record.
    bool deleteDraft();
    bool respond();

    // Sorts in ascending order of <. That order is not a strict weak order once undated meetings
    // are involved, so the list is sorted as three groups that contradict none of its answers: dated
    // meetings by start date, then undated titled ones by title, then untitled ones, each stably.
    static void sort(QList<std::shared_ptr<Meeting>>& meetings);

private:
    std::optional<QString> m_id;
    QString m_placeholder;
    QMap<QString, backend::Value> m_editBase;
    qint64 m_revision = 0;
    Status m_status = Status::Unsent;
    QString m_host;
    std::optional<QString> m_title;
    std::optional<QDateTime> m_startDate;
    std::optional<qint64> m_duration;
    std::optional<QString> m_location;
    QStringList m_attendees;
    QStringList m_respondedYes;
    QStringList m_respondedNo;
    QList<std::shared_ptr<TalkingPoint>> m_talkingPoints;
};

// Equal start instants; a meeting without a start date equals nothing, itself included.
bool operator==(const Meeting& a, const Meeting& b);
// By start date; undated meetings by title, untitled undated ones last.
bool operator<(const Meeting& a, const Meeting& b);
bool operator<=(const Meeting& a, const Meeting& b);
bool operator>=(const Meeting& a, const Meeting& b);
bool operator>(const Meeting& a, const Meeting& b);
