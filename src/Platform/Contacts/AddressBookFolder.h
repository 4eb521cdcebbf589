#pragma once

#include "Platform/Contacts/Contact.h"

#include <QList>
#include <QString>

namespace contacts {

// The cards of the user's contacts folder, read on first use and kept in memory; a different folder (another
// home) is read afresh. Knows nothing of access: the store checks it, the picker shows what the person picks from.
class AddressBookFolder {
public:
    AddressBookFolder() = delete;

    // The user's data folder + "/contacts".
    static QString path();
    // Every readable card of its *.vcf files, files in name order, cards in file order.
    static QList<Contact> contacts();
};

}  // namespace contacts
