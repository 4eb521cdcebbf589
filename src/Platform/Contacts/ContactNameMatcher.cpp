#include "Platform/Contacts/ContactNameMatcher.h"

#include <QRegularExpression>

#include <algorithm>

namespace contacts {

namespace {

// No accents, no case.
QString folded(const QString& text)
{
    QString result;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            result += c;
    }
    return result.toCaseFolded();
}

QStringList words(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    return folded(text).split(separators, Qt::SkipEmptyParts);
}

}  // namespace

ContactNameMatcher::ContactNameMatcher(const QString& typedName)
    : m_words(words(typedName))
{
}

QStringList ContactNameMatcher::nameWords(const Contact& contact)
{
    return words(contact.givenName) + words(contact.middleName) + words(contact.familyName) + words(contact.nickname);
}

bool ContactNameMatcher::matches(const QStringList& nameWords) const
{
    return std::all_of(m_words.begin(), m_words.end(), [&nameWords](const QString& typed) {
        return std::any_of(nameWords.begin(), nameWords.end(),
                           [&typed](const QString& word) { return word.startsWith(typed); });
    });
}

}  // namespace contacts
