#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// One point on a meeting's agenda and the user names it is relevant to. Shared by reference: a
// meeting and its copies hold the same talking-point objects.
class TalkingPoint {
public:
    explicit TalkingPoint(const QString& text);
    TalkingPoint(const QString& text, const QStringList& relevantUsers);
    TalkingPoint(const TalkingPoint&) = delete;
    TalkingPoint& operator=(const TalkingPoint&) = delete;

    const QString& text() const { return m_text; }
    QString& text() { return m_text; }
    void setText(const QString& text) { m_text = text; }

    const QStringList& relevantUsers() const { return m_relevantUsers; }
    QStringList& relevantUsers() { return m_relevantUsers; }
    void setRelevantUsers(const QStringList& relevantUsers) { m_relevantUsers = relevantUsers; }

    QString description() const;
    // The same, appended to a line the caller builds.
    void appendDescription(QString& line) const;

    // The stored form: the text and then each user name, percent-escaped and joined by ",".
    // A user name equal to one of known is that very string, shared. A stored text held nowhere else becomes the
    // point's text in place.
    static std::shared_ptr<TalkingPoint> decode(QString stored, const QStringList& known = {});
    QString encode() const;

private:
    QString m_text;
    QStringList m_relevantUsers;
};
