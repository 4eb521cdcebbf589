#pragma once

#include "Platform/Contacts/Contact.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <utility>
#include <vector>

namespace contacts {

// A typed name, matched the way people search an address book: every word typed is the start of a given,
// middle or family name or nickname, ignoring case and accents.
class ContactNameMatcher {
public:
    explicit ContactNameMatcher(const QString& typedName);

    // Nothing but blanks was typed.
    bool isEmpty() const { return m_words.isEmpty(); }
    // Every name word with the position of its contact, in word order, so that the words a typed word
    // starts lie side by side.
    using WordIndex = QList<std::pair<QString, qsizetype>>;

    // The folded words of a contact's given, middle and family names and nickname, made once per read
    // of the book.
    static QStringList nameWords(const Contact& contact);
    static WordIndex wordIndex(const QList<QStringList>& nameWords);
    // The index of a changed book, without sorting it all again: the entries of the contacts that stay move to
    // their new positions (newPositions, by old position; -1 for a contact that went) and the words of the
    // contacts at addedPositions of nameWords come in.
    static WordIndex updatedWordIndex(const WordIndex& index, const std::vector<qsizetype>& newPositions,
                                      const QList<QStringList>& nameWords, const QList<qsizetype>& addedPositions);

    bool matches(const QStringList& nameWords) const;
    // The positions, in order, of the contacts that match, among contactCount contacts indexed by index;
    // costs what the typed words find, not what the book holds.
    QList<qsizetype> matchingPositions(const WordIndex& index, qsizetype contactCount) const;

private:
    QStringList m_words;
};

}  // namespace contacts
