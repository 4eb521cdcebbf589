#include "Database/MeetingWrite.h"

#include "Database/MeetingDatabase.h"
#include "Platform/Backend/Engine.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/WireFormat.h"

#include <QHash>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <deque>

namespace {

const QString meetingClass = QStringLiteral("Meeting");
// Never the shape of a backend identifier (letters and digits only), so a placeholder cannot reach an object.
const QString placeholderPrefix = QStringLiteral("local-");
// Rounds of read, merge and conditional write before a write that keeps meeting newer ones gives up; between
// rounds a short pause of random length, so that writers who met do not meet again at once.
constexpr int mergeRounds = 40;
constexpr int longestPauseMilliseconds = 50;

const QHash<MeetingWrite::Kind, QString>& kindNames()
{
    static const QHash<MeetingWrite::Kind, QString> names = {{MeetingWrite::Kind::Create, QStringLiteral("create")},
                                                             {MeetingWrite::Kind::Save, QStringLiteral("save")},
                                                             {MeetingWrite::Kind::Delete, QStringLiteral("delete")},
                                                             {MeetingWrite::Kind::Answer, QStringLiteral("answer")}};
    return names;
}

backend::Error unknownObject()
{
    return backend::Error(backend::Error::Code::ObjectNotFound, QStringLiteral("No object with that identifier."));
}

std::shared_ptr<Meeting> meetingFrom(const backend::StoredObject& stored)
{
    return MeetingDatabase::meetingFromObject(backend::Object::fromStored(stored));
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

}  // namespace

MeetingWrite::MeetingWrite(Kind kind, const QString& target)
    : m_kind(kind)
    , m_target(target)
{
}

MeetingWrite MeetingWrite::create(const QString& placeholder, const QString& host)
{
    MeetingWrite write(Kind::Create, placeholder);
    write.m_values.insert(QStringLiteral("host"), host);
    return write;
}

MeetingWrite MeetingWrite::save(const QString& target, const Meeting& meeting)
{
    MeetingWrite write(Kind::Save, target);
    write.m_values = MeetingDatabase::storedValues(meeting);
    return write;
}

MeetingWrite MeetingWrite::remove(const QString& target)
{
    return MeetingWrite(Kind::Delete, target);
}

MeetingWrite MeetingWrite::answer(const QString& target, const Meeting& answered, const QString& user)
{
    MeetingWrite write(Kind::Answer, target);
    write.m_user = user;
    write.m_answer = answered.respondedYes().contains(user) ? Answer::Yes : Answer::No;
    for (qsizetype i = 0; i < answered.talkingPoints().size(); ++i) {
        if (answered.talkingPoints()[i]->relevantUsers().contains(user))
            write.m_points.append(i);
    }
    return write;
}

QString MeetingWrite::newPlaceholder()
{
    return placeholderPrefix + QString::number(QRandomGenerator::global()->generate64(), 16);
}

bool MeetingWrite::isPlaceholder(const QString& target)
{
    return target.startsWith(placeholderPrefix);
}

MeetingWrite::Kind MeetingWrite::kind() const
{
    return m_kind;
}

QString MeetingWrite::target() const
{
    return m_target;
}

void MeetingWrite::setTarget(const QString& target)
{
    m_target = target;
}

MeetingWrite::Outcome MeetingWrite::execute(backend::Engine& engine) const
{
    if (m_kind == Kind::Create) {
        backend::StoredObject object{meetingClass, QString(), m_values};
        Outcome outcome{engine.saveObject(object), object.objectId, std::nullopt};
        return outcome;
    }
    // The creation it waited behind never got its identifier.
    if (isPlaceholder(m_target))
        return Outcome{unknownObject(), QString(), std::nullopt};
    switch (m_kind) {
    case Kind::Delete:
        return Outcome{engine.deleteObject(meetingClass, m_target), QString(), std::nullopt};
    case Kind::Save:
        return saveMerged(engine);
    case Kind::Answer:
        return mergeAnswer(engine);
    case Kind::Create:
        break;
    }
    return Outcome{};
}

MeetingWrite::Outcome MeetingWrite::writeMerged(backend::Engine& engine, const Change& change) const
{
    for (int round = 1;; ++round) {
        std::optional<backend::Error> error;
        const std::optional<backend::StoredObject> stored = engine.fetchObject(meetingClass, m_target, error);
        if (!stored)
            return Outcome{error, QString(), std::nullopt};
        const std::shared_ptr<Meeting> storedMeeting = meetingFrom(*stored);
        const std::shared_ptr<Meeting> written = storedMeeting ? change(storedMeeting) : nullptr;
        if (!written)
            return Outcome{std::nullopt, QString(), stored};
        backend::StoredObject object{meetingClass, m_target, MeetingDatabase::storedValues(*written), stored->revision};
        error = engine.saveObject(object);
        if (!error || error->code() != backend::Error::Code::RevisionConflict || round == mergeRounds)
            return Outcome{error, QString(), stored};
        QThread::msleep(QRandomGenerator::global()->bounded(1 + std::min(round * 5, longestPauseMilliseconds)));
    }
}

MeetingWrite::Outcome MeetingWrite::saveMerged(backend::Engine& engine) const
{
    return writeMerged(engine, [this](const std::shared_ptr<Meeting>& stored) {
        const std::shared_ptr<Meeting> record = meetingFrom({meetingClass, m_target, m_values});
        if (record)
            keepStoredAnswers(*record, *stored);
        return record;
    });
}

// The user's answer joins the stored copy, unless the copy holds an answer of the user already: the first
// answer that reached the backend stands.
MeetingWrite::Outcome MeetingWrite::mergeAnswer(backend::Engine& engine) const
{
    return writeMerged(engine, [this](const std::shared_ptr<Meeting>& meeting) -> std::shared_ptr<Meeting> {
        if (meeting->respondedYes().contains(m_user) || meeting->respondedNo().contains(m_user))
            return nullptr;
        if (m_answer == Answer::No) {
            meeting->respondedNo().append(m_user);
            return meeting;
        }
        meeting->respondedYes().append(m_user);
        // Points pair by position; points the stored copy lacks receive nothing.
        for (const qsizetype point : m_points) {
            if (point < meeting->talkingPoints().size())
                meeting->talkingPoints()[point]->relevantUsers().append(m_user);
        }
        return meeting;
    });
}

QJsonObject MeetingWrite::toJson() const
{
    QJsonObject json{{QStringLiteral("kind"), kindNames().value(m_kind)}, {QStringLiteral("target"), m_target}};
    if (m_kind == Kind::Create || m_kind == Kind::Save)
        json.insert(QStringLiteral("values"), backend::WireFormat::encode(m_values));
    if (m_kind == Kind::Answer) {
        QJsonArray points;
        for (const qsizetype point : m_points)
            points.append(point);
        json.insert(QStringLiteral("user"), m_user);
        json.insert(QStringLiteral("answer"), m_answer == Answer::Yes ? QStringLiteral("yes") : QStringLiteral("no"));
        json.insert(QStringLiteral("points"), points);
    }
    return json;
}

std::optional<MeetingWrite> MeetingWrite::fromJson(const QJsonObject& json)
{
    const Kind* kind = nullptr;
    const QString kindName = json.value(QStringLiteral("kind")).toString();
    for (auto it = kindNames().cbegin(); it != kindNames().cend(); ++it) {
        if (it.value() == kindName)
            kind = &it.key();
    }
    const QJsonValue target = json.value(QStringLiteral("target"));
    if (!kind || !target.isString() || target.toString().isEmpty())
        return std::nullopt;
    MeetingWrite write(*kind, target.toString());
    if (*kind == Kind::Create || *kind == Kind::Save) {
        const auto values = backend::WireFormat::decodeValues(json.value(QStringLiteral("values")));
        if (!values)
            return std::nullopt;
        write.m_values = *values;
    }
    if (*kind == Kind::Answer) {
        const QJsonValue user = json.value(QStringLiteral("user"));
        const QString answer = json.value(QStringLiteral("answer")).toString();
        const QJsonValue points = json.value(QStringLiteral("points"));
        if (!user.isString() || (answer != QLatin1String("yes") && answer != QLatin1String("no")) || !points.isArray())
            return std::nullopt;
        write.m_user = user.toString();
        write.m_answer = answer == QLatin1String("yes") ? Answer::Yes : Answer::No;
        for (const QJsonValue& point : points.toArray()) {
            if (!point.isDouble() || point.toInteger(-1) < 0)
                return std::nullopt;
            write.m_points.append(qsizetype(point.toInteger()));
        }
    }
    return write;
}

void MeetingWrite::keepStoredAnswers(Meeting& record, const Meeting& stored)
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
