#pragma once

#include "Model/Meeting.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/StoredObject.h"
#include "Platform/Backend/Value.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace backend {
class Engine;
}

// One write of a meeting as plain data, so that it can wait on disk and be carried out on any thread: the
// creation of its object under an identifier chosen here (so that sending it twice makes one object), a save
// of the whole record that keeps the answers stored meanwhile, a deletion, or the user's answer applied to
// the stored copy. Saves and answers are conditional on the revision they read and are read and merged again
// when somebody else wrote in between.
class MeetingWrite {
public:
    enum class Kind { Create, Save, Delete, Answer };

    struct Outcome {
        std::optional<backend::Error> error;
        // A creation's new identifier.
        QString objectId;
        // What a save found stored, whose answers it kept.
        std::optional<backend::StoredObject> stored;
    };

    // The object of a new meeting holding "host" only, known by the placeholder until its creation is delivered.
    static MeetingWrite create(const QString& placeholder, const QString& host);
    // The record into the object named by its identifier or placeholder. A copy made for editing changes only
    // the keys it changed against the record it was copied from; other records write every key.
    static MeetingWrite save(const QString& target, const Meeting& meeting);
    static MeetingWrite remove(const QString& target);
    // The user's answer as the record holds it: accepted with the points the user is relevant to, or declined.
    static MeetingWrite answer(const QString& target, const Meeting& answered, const QString& user);

    // The name a meeting's object goes by until its creation has reached the backend.
    static QString newPlaceholder();
    static bool isPlaceholder(const QString& target);

    Kind kind() const;
    QString target() const;
    void setTarget(const QString& target);
    // The meeting's title as the write knows it, for telling of a write that found its meeting gone.
    QString title() const;

    // Blocks the calling thread for the backend calls; a placeholder target reaches nothing.
    Outcome execute(backend::Engine& engine) const;

    QJsonObject toJson() const;
    // Nothing for what this class did not write.
    static std::optional<MeetingWrite> fromJson(const QJsonObject& json);

    // Answers that reached the backend after the host loaded the record are kept: an answer the record does
    // not know joins its list, and the relevant users of each stored talking point join the record's point of
    // the same text (paired in order, each point at most once).
    static void keepStoredAnswers(Meeting& record, const Meeting& stored);

private:
    enum class Answer { Yes, No };

    // Turns the stored values into those to write; false to write nothing.
    using Change = std::function<bool(QMap<QString, backend::Value>& values)>;

    MeetingWrite(Kind kind, const QString& target);
    // Reads the stored copy, changes it and writes the result on the condition of the revision read; when
    // somebody wrote in between, reads and changes again, a bounded number of times.
    Outcome writeMerged(backend::Engine& engine, const Change& change) const;
    Outcome saveMerged(backend::Engine& engine) const;
    void applyEdit(QMap<QString, backend::Value>& values, const QMap<QString, backend::Value>& merged) const;
    Outcome mergeAnswer(backend::Engine& engine) const;
    void applyAnswer(QMap<QString, backend::Value>& values) const;

    Kind m_kind;
    QString m_target;
    QMap<QString, backend::Value> m_values;
    // What a save's edit started from; empty when it writes every key.
    QMap<QString, backend::Value> m_base;
    QString m_objectId;
    QString m_title;
    QString m_user;
    Answer m_answer = Answer::No;
    QList<qsizetype> m_points;
};
