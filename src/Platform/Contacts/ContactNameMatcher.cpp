/*
 * Turns names into folded words and matches typed words against them. Text is folded by dropping
 * accents and case, then split on blanks and commas. A book's name words form one index of (word,
 * contact position) pairs sorted by word. updatedWordIndex keeps that index sorted across a change
 * by merging the new entries into the moved old ones. matchingPositions binary-searches the index
 * for each typed word and counts, for each contact, how many typed words in a row it has matched.
 */
#include "Platform/Contacts/ContactNameMatcher.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

namespace contacts {

namespace {

// No accents, no case.
QString folded(const QString& text)
{
    QString result;
    // Form D splits an accented letter into its base letter and a combining mark, so "é" becomes
    // "e" plus an accent, and the mark is then dropped.
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            result += c;
    }
    return result.toCaseFolded();
}

QStringList words(const QString& text)
{
    // Commas separate too, so "Doe, Jane" gives two words; SkipEmptyParts drops the empty pieces
    // that leading or trailing separators leave.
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
    // Repeats are kept: a contact whose given name and nickname are both "Ann" has "ann" twice,
    // and so two index entries.
    return words(contact.givenName) + words(contact.middleName) + words(contact.familyName) + words(contact.nickname);
}

ContactNameMatcher::WordIndex ContactNameMatcher::wordIndex(const QList<QStringList>& nameWords)
{
    QList<qsizetype> positions(nameWords.size());
    // Positions 0 to n-1 are all added to an empty index, so newPositions is never read here.
    std::iota(positions.begin(), positions.end(), 0);
    return updatedWordIndex({}, {}, nameWords, positions);
}

ContactNameMatcher::WordIndex ContactNameMatcher::updatedWordIndex(const WordIndex& index,
                                                                   const std::vector<qsizetype>& newPositions,
                                                                   const QList<QStringList>& nameWords,
                                                                   const QList<qsizetype>& addedPositions)
{
    WordIndex added;
    for (const qsizetype position : addedPositions) {
        for (const QString& word : nameWords[position])
            added.append({word, position});
    }
    // Pairs sort by word, then by position, the order the index keeps.
    std::sort(added.begin(), added.end());
    // The contacts that stay keep their order, so their entries stay sorted as they move.
    WordIndex kept;
    kept.reserve(index.size());
    for (const auto& [word, position] : index) {
        // newPositions needs one entry for each old position; a -1 drops that contact's entries.
        if (newPositions[position] >= 0)
            kept.append({word, newPositions[position]});
    }
    // Each added word goes in where a search puts it, so that a change of one card compares words only
    // about as many times as the index's depth, not once per entry.
    WordIndex updated;
    updated.reserve(kept.size() + added.size());
    auto from = kept.cbegin();
    for (const auto& entry : std::as_const(added)) {
        // Searching from the previous insertion point is valid because added is sorted;
        // upper_bound puts an entry after any equal one already kept.
        const auto at = std::upper_bound(from, kept.cend(), entry);
        std::copy(from, at, std::back_inserter(updated));
        updated.append(entry);
        from = at;
    }
    std::copy(from, kept.cend(), std::back_inserter(updated));
    return updated;
}

QList<qsizetype> ContactNameMatcher::matchingPositions(const WordIndex& index, qsizetype contactCount) const
{
    QList<qsizetype> positions;
    if (m_words.isEmpty())
        return positions;
    // How many typed words in a row, from the first, each contact has matched.
    std::vector<qsizetype> matched(contactCount, 0);
    for (qsizetype typed = 0; typed < m_words.size(); ++typed) {
        const QString& word = m_words[typed];
        // Every word that starts with the typed one sorts at or after this point and before any
        // word that does not, so the loop below stops at the first miss.
        auto entry = std::lower_bound(index.begin(), index.end(), word,
                                      [](const auto& indexed, const QString& wanted) { return indexed.first < wanted; });
        for (; entry != index.end() && entry->first.startsWith(word); ++entry) {
            // A contact moves on only if it matched every earlier typed word. Typed "jo sm": "John
            // Smith" goes 0, 1, 2 and matches; "Sam Jones" reaches 1 on "jones" but "sm" does not
            // start "sam", so it stays at 1. One name word may serve several typed words: "jo jo"
            // matches "John".
            if (matched[entry->second] == typed)
                matched[entry->second] = typed + 1;
        }
    }
    for (qsizetype position = 0; position < contactCount; ++position) {
        if (matched[position] == m_words.size())
            positions.append(position);
    }
    return positions;
}

bool ContactNameMatcher::matches(const QStringList& nameWords) const
{
    // An empty typed name matches every contact here, while matchingPositions returns none for it.
    return std::all_of(m_words.begin(), m_words.end(), [&nameWords](const QString& typed) {
        return std::any_of(nameWords.begin(), nameWords.end(),
                           [&typed](const QString& word) { return word.startsWith(typed); });
    });
}

}  // namespace contacts
