#pragma once

#include "Platform/Contacts/Contact.h"

#include <QString>
#include <QStringList>

namespace contacts {

// A typed name, matched the way people search an address book: every word typed is the start of a given,
// middle or family name or nickname, ignoring case and accents.
class ContactNameMatcher {
public:
    explicit ContactNameMatcher(const QString& typedName);

    // Nothing but blanks was typed.
    bool isEmpty() const { return m_words.isEmpty(); }
    // The folded words of a contact's given, middle and family names and nickname, made once per read
    // of the book.
    static QStringList nameWords(const Contact& contact);
    bool matches(const QStringList& nameWords) const;

private:
    QStringList m_words;
};

}  // namespace contacts
