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
    bool matches(const Contact& contact) const;

private:
    QStringList m_words;
};

}  // namespace contacts
