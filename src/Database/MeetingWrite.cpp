/*
 * Describes one change to a stored meeting (a creation, a save of an edit, a deletion or a user's
 * answer) that can be written to JSON, read back, and executed against a backend engine. The
 * factories capture what the change needs when it is made: a fixed object identifier for a
 * creation, the edited values plus the values the edit started from for a save, and the user's yes
 * or no plus ticked point positions for an answer. execute runs on whichever thread calls it.
 * Saves and answers go through writeMerged, which fetches the current object, lets a change
 * function merge into its values and saves under the fetched revision, repeating on revision
 * conflicts. Targets still carrying the placeholder prefix are refused with ObjectNotFound.
 */
#include "Database/MeetingWrite.h"

#include "Database/MeetingDatabase.h"
#include "Platform/Backend/Engine.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/ObjectId.h"
#include "Platform/Backend/Store.h"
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
// Rounds of read, merge and conditional write before a write that keeps running into newer ones gives up; between
// rounds a short pause of random length, so that writers who collided do not collide again at once.
constexpr int mergeRounds = 40;
constexpr int longestPauseMilliseconds = 50;

// fromJson finds a kind by matching its name here, so a Kind missing from this table would be
// written with an empty name and never read back.
const QHash<MeetingWrite::Kind, QString>& kindNames()
{
    static const QHash<MeetingWrite::Kind, QString> names = {{MeetingWrite::Kind::Create, QStringLiteral("create")},
                                                             {MeetingWrite::Kind::Save, QStringLiteral("save")},
                                                             {MeetingWrite::Kind::Delete, QStringLiteral("delete")},
                                                             {MeetingWrite::Kind::Answer, QStringLiteral("answer")}};
    return names;
}

// MeetingOutbox's finish only treats ObjectNotFound as a gone meeting when the target is not a
// placeholder, so this error does not remove any meeting from the lists.
backend::Error unknownObject()
{
    return backend::Error(backend::Error::Code::ObjectNotFound, QStringLiteral("No object with that identifier."));
}

std::shared_ptr<Meeting> meetingFrom(const backend::StoredObject& stored)
{
    return MeetingDatabase::meetingFromObject(backend::Object::fromStored(stored));
}

const QString respondedYesKey = QStringLiteral("respondedYes");
const QString respondedNoKey = QStringLiteral("respondedNo");
const QString talkingPointsKey = QStringLiteral("talkingPoints");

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
    // Chosen once and kept by toJson, so every attempt of this creation sends the same identifier,
    // whether in this run or after a restart.
    write.m_objectId = backend::ObjectId::make();
    write.m_values.insert(QStringLiteral("host"), host);
    return write;
}

MeetingWrite MeetingWrite::save(const QString& target, const Meeting& meeting)
{
    MeetingWrite write(Kind::Save, target);
    write.m_values = MeetingDatabase::storedValues(meeting);
    // The meeting's values when editing began; applyEdit compares them key by key with m_values to
    // learn which keys this edit changed, and an empty base makes every key the edit's.
    write.m_base = meeting.editBase();
    return write;
}

MeetingWrite MeetingWrite::remove(const QString& target)
{
    return MeetingWrite(Kind::Delete, target);
}

MeetingWrite MeetingWrite::answer(const QString& target, const Meeting& answered, const QString& user)
{
    MeetingWrite write(Kind::Answer, target);
    write.m_title = answered.title().value_or(QString());
    write.m_user = user;
    // A user in neither list counts as a No.
    write.m_answer = answered.respondedYes().contains(user) ? Answer::Yes : Answer::No;
    // Points are kept by position only; applyAnswer pairs them with the stored copy's points of
    // the same index.
    for (qsizetype i = 0; i < answered.talkingPoints().size(); ++i) {
        if (answered.talkingPoints()[i]->relevantUsers().contains(user))
            write.m_points.append(i);
    }
    return write;
}

QString MeetingWrite::newPlaceholder()
{
    // isPlaceholder checks only the prefix, so any string this returns is recognised whatever the
    // random part.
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

QString MeetingWrite::title() const
{
    // Only a save carries the meeting's values; an answer returns the title it copied, and a
    // creation or deletion returns an empty string.
    if (m_kind == Kind::Save)
        return m_values.value(QStringLiteral("title")).toText().value_or(QString());
    return m_title;
}

MeetingWrite::Outcome MeetingWrite::execute(backend::Engine& engine) const
{
    if (m_kind == Kind::Create) {
        backend::StoredObject object{meetingClass, m_objectId, m_values};
        // The Outcome reports the identifier that was sent, which finish uses to replace the
        // placeholder in later writes and in the lists.
        return Outcome{engine.createObject(object), object.objectId, std::nullopt};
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
        // A failed fetch ends the write with whatever error the fetch set, without saving.
        if (!stored)
            return Outcome{error, QString(), std::nullopt};
        // The fetched revision goes with the save, so a save that meets a newer revision fails
        // with RevisionConflict instead of overwriting it.
        backend::StoredObject object{meetingClass, m_target, stored->values, stored->revision};
        // A change that declines leaves the object unwritten and reports no error.
        if (!change(object.values))
            return Outcome{std::nullopt, QString(), stored};
        error = engine.saveObject(object);
        // Success, any other error, or the last of the mergeRounds rounds ends the loop; only a
        // conflict before then starts another round from a fresh fetch.
        if (!error || error->code() != backend::Error::Code::RevisionConflict || round == mergeRounds)
            return Outcome{error, QString(), stored};
        // bounded(n) yields 0 to n-1, so round 1 pauses 0 to 5 ms, round 4 pauses 0 to 20 ms, and
        // round 10 onward pauses 0 to 50 ms.
        QThread::msleep(QRandomGenerator::global()->bounded(1 + std::min(round * 5, longestPauseMilliseconds)));
    }
}

MeetingWrite::Outcome MeetingWrite::saveMerged(backend::Engine& engine) const
{
    return writeMerged(engine, [this](QMap<QString, backend::Value>& values) {
        const std::shared_ptr<Meeting> stored = meetingFrom({meetingClass, m_target, values});
        const std::shared_ptr<Meeting> record = meetingFrom({meetingClass, m_target, m_values});
        // If either copy cannot be built into a Meeting, nothing is saved and no error is
        // reported.
        if (!stored || !record)
            return false;
        // The edit's record first takes the answers and ticks stored meanwhile; then its stored
        // values are written over the fetched ones key by key.
        keepStoredAnswers(*record, *stored);
        applyEdit(values, MeetingDatabase::storedValues(*record));
        return true;
    });
}

// Merged by key against the edit's start: a key this edit changed takes its value (the ticks stored meanwhile
// kept), a key it did not change keeps the stored one. Answers stay as stored but for the names this edit
// added or took out (the host's own acceptance). Without a start every key is the edit's.
void MeetingWrite::applyEdit(QMap<QString, backend::Value>& values, const QMap<QString, backend::Value>& merged) const
{
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) {
        const QString& key = it.key();
        // A key the edit left as it began keeps whatever is stored now.
        if (!m_base.isEmpty() && m_base.value(key) == m_values.value(key))
            continue;
        if (m_base.isEmpty() || (key != respondedYesKey && key != respondedNoKey)) {
            values.insert(key, it.value());
            continue;
        }
        // For example, before [a, b], after [a, c] and stored [a, b, d]: b is taken out and c is
        // added, giving [a, d, c].
        const QStringList before = m_base.value(key).toStringList().value_or(QStringList());
        const QStringList after = m_values.value(key).toStringList().value_or(QStringList());
        QStringList names = values.value(key).toStringList().value_or(QStringList());
        for (const QString& name : before) {
            if (!after.contains(name))
                names.removeAll(name);
        }
        for (const QString& name : after) {
            if (!before.contains(name) && !names.contains(name))
                names.append(name);
        }
        values.insert(key, names);
    }
}

MeetingWrite::Outcome MeetingWrite::mergeAnswer(backend::Engine& engine) const
{
    return writeMerged(engine, [this](QMap<QString, backend::Value>& values) {
        applyAnswer(values);
        return true;
    });
}

// The user's newest answer replaces what the stored copy holds of their answer: their name once, in the list
// of this answer, and on an acceptance their ticks on the points of this answer, paired by position (points
// the stored copy lacks receive nothing). Nothing else of the copy changes, whatever it holds; a list the copy
// lacks is added only to hold the name.
void MeetingWrite::applyAnswer(QMap<QString, backend::Value>& values) const
{
    for (const QString& key : {respondedYesKey, respondedNoKey}) {
        QStringList names = values.value(key).toStringList().value_or(QStringList());
        // Removing first keeps the name at most once; for example, a Yes takes the user out of
        // respondedNo and puts them at the end of respondedYes.
        names.removeAll(m_user);
        if ((key == respondedYesKey) == (m_answer == Answer::Yes))
            names.append(m_user);
        // A list the copy lacks is written only when the user's name goes into it.
        if (values.contains(key) || !names.isEmpty())
            values.insert(key, names);
    }
    const std::optional<QStringList> stored = values.value(talkingPointsKey).toStringList();
    // Without a talking points list of strings, only the answer lists change.
    if (!stored)
        return;
    // The user's part of a point's stored form; the other parts stay exactly as stored.
    const QString part = TalkingPoint(QString(), {m_user}).encode().section(u',', 1);
    QStringList points = *stored;
    for (qsizetype i = 0; i < points.size(); ++i) {
        QStringList parts = points[i].split(u',');
        // A No clears the user's ticks on every point; positions in m_points beyond the stored
        // list are never visited.
        const bool ticked = m_answer == Answer::Yes && m_points.contains(i);
        // Points already right are left as stored, and the first comma-separated part is never
        // compared or removed. For example, a ticked point holding the part twice is rewritten
        // with both removed and one appended at the end.
        if (std::count(parts.cbegin() + 1, parts.cend(), part) == (ticked ? 1 : 0))
            continue;
        for (qsizetype p = parts.size() - 1; p >= 1; --p) {
            if (parts[p] == part)
                parts.removeAt(p);
        }
        if (ticked)
            parts.append(part);
        points[i] = parts.join(u',');
    }
    values.insert(talkingPointsKey, points);
}

QJsonObject MeetingWrite::toJson() const
{
    QJsonObject json{{QStringLiteral("kind"), kindNames().value(m_kind)}, {QStringLiteral("target"), m_target}};
    if (m_kind == Kind::Create)
        json.insert(QStringLiteral("objectId"), m_objectId);
    if (m_kind == Kind::Create || m_kind == Kind::Save)
        json.insert(QStringLiteral("values"), backend::WireFormat::encode(m_values));
    if (!m_base.isEmpty())
        json.insert(QStringLiteral("base"), backend::WireFormat::encode(m_base));
    if (m_kind == Kind::Answer) {
        QJsonArray points;
        for (const qsizetype point : m_points)
            points.append(point);
        json.insert(QStringLiteral("title"), m_title);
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
    // An unknown or missing kind name leaves kind null, and the line is rejected.
    for (auto it = kindNames().cbegin(); it != kindNames().cend(); ++it) {
        if (it.value() == kindName)
            kind = &it.key();
    }
    const QJsonValue target = json.value(QStringLiteral("target"));
    if (!kind || !target.isString() || target.toString().isEmpty())
        return std::nullopt;
    MeetingWrite write(*kind, target.toString());
    if (*kind == Kind::Create || *kind == Kind::Save) {
        // A creation or save needs values that decode; a base is optional but must decode when
        // present, or the whole write is rejected.
        const auto values = backend::WireFormat::decodeValues(json.value(QStringLiteral("values")));
        if (!values)
            return std::nullopt;
        write.m_values = *values;
        if (json.contains(QStringLiteral("base"))) {
            const auto base = backend::WireFormat::decodeValues(json.value(QStringLiteral("base")));
            if (!base)
                return std::nullopt;
            write.m_base = *base;
        }
    }
    // A creation kept by a version that did not choose the identifier chooses it now.
    if (*kind == Kind::Create)
        write.m_objectId = json.value(QStringLiteral("objectId")).toString(backend::ObjectId::make());
    if (*kind == Kind::Answer) {
        const QJsonValue user = json.value(QStringLiteral("user"));
        const QString answer = json.value(QStringLiteral("answer")).toString();
        const QJsonValue points = json.value(QStringLiteral("points"));
        if (!user.isString() || (answer != QLatin1String("yes") && answer != QLatin1String("no")) || !points.isArray())
            return std::nullopt;
        write.m_title = json.value(QStringLiteral("title")).toString();
        write.m_user = user.toString();
        write.m_answer = answer == QLatin1String("yes") ? Answer::Yes : Answer::No;
        for (const QJsonValue& point : points.toArray()) {
            // toInteger(-1) also gives -1 for a fractional number, so only whole non-negative
            // positions are accepted; a single bad position rejects the write.
            if (!point.isDouble() || point.toInteger(-1) < 0)
                return std::nullopt;
            write.m_points.append(qsizetype(point.toInteger()));
        }
    }
    return write;
}

void MeetingWrite::keepStoredAnswers(Meeting& record, const Meeting& stored)
{
    // Names the record already holds in either list keep the record's placement; only names it has
    // never seen are added, at the end, from the stored copy.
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
    // Points pair by text, first to first. Record points [A, B, A] with stored [A, A] pair record
    // 0 with the first stored A and record 2 with the second. A stored point with no unpaired
    // record point of its text adds nothing.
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
