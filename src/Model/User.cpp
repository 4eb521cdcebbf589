/*
 * Derives the display forms of a person's name (full name, short name and initials) from the
 * optional first and last names, and decodes the profile image. Each form is absent when the parts
 * it needs are missing.
 */
#include "Model/User.h"

#include "Model/DebugForm.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

// The first user-perceived character (grapheme cluster) of a non-empty text.
QString firstCharacter(const QString& text)
{
    // Grapheme boundaries keep a base letter together with its combining marks.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    // A non-positive boundary falls back to the whole text.
    return text.left(end > 0 ? end : text.size());
}

}  // namespace

std::optional<QString> User::fullName() const
{
    if (m_firstName && m_lastName)
        return *m_firstName + " " + *m_lastName;
    return std::nullopt;
}

void User::setFullName(const std::optional<QString>& fullName)
{
    if (!fullName)
        return;
    // The text is split at each single blank, so "Ann  Bell" gives an empty last name. With only
    // one piece, the existing last name is left as it was.
    const QStringList pieces = fullName->split(u' ');
    m_firstName = pieces.first();
    if (pieces.size() > 1)
        m_lastName = pieces[1];
}

std::optional<QString> User::shortName() const
{
    // For example, "Ann" and "Bell" give "Ann B.".
    if (m_firstName && m_lastName && !m_lastName->isEmpty())
        return *m_firstName + " " + firstCharacter(*m_lastName) + ".";
    return std::nullopt;
}

std::optional<QString> User::initials() const
{
    if (!m_firstName || m_firstName->isEmpty())
        return std::nullopt;
    if (m_lastName && !m_lastName->isEmpty())
        return firstCharacter(*m_firstName) + firstCharacter(*m_lastName);
    return firstCharacter(*m_firstName);
}

std::optional<QImage> User::profileImage() const
{
    if (!m_profileImageData)
        return std::nullopt;
    QImage image;
    // The format is detected from the data itself.
    if (!image.loadFromData(*m_profileImageData))
        return std::nullopt;
    return image;
}

QString User::description() const
{
    return DebugForm::optionalText(m_firstName) + " " + DebugForm::optionalText(m_lastName) + " ("
        + DebugForm::optionalText(m_username) + ")";
}
