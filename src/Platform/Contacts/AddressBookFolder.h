#pragma once

#include "Platform/Contacts/Contact.h"
#include "Platform/Contacts/ContactNameMatcher.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace contacts {

// The cards of the user's contacts folder, read on a worker thread and kept in memory. The folder is watched,
// so a card added or changed while the application runs is read again, only its file; a different folder
// (another home) is read afresh. Knows nothing of access: the store checks it, the picker shows what the person
// picks from.
class AddressBookFolder {
public:
    AddressBookFolder() = delete;

    // The book as last read: the contacts; at the same positions, the words of their names folded for
    // searching (see ContactNameMatcher); and every such word with its contact's position, in word order.
    struct Snapshot {
        QList<Contact> contacts;
        QList<QStringList> nameWords;
        ContactNameMatcher::WordIndex wordIndex;
    };

    // The user's data folder + "/contacts".
    static QString path();
    // Starts reading the folder in the background, so that the first look-up only waits for what is left.
    static void startReading();
    // Every readable card of its *.vcf files, files in name order, cards in file order, as last read whole:
    // only the folder's first read is waited for, never a change being read.
    static QList<Contact> contacts();
    static Snapshot snapshot();

    // Tests see, and may hold up, each card file on the worker thread just before it is read; empty: none.
    static void setCardFileObserver(std::function<void(const QString& path)> observer);
};

}  // namespace contacts
