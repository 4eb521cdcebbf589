#pragma once

#include "Platform/Contacts/Contact.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace contacts {

// Reads the cards of one vCard file (3.0 and 4.0, and the 2.1 habits of old exports).
// A malformed card is skipped on its own; the others are still read.
class VCardReader {
public:
    VCardReader() = delete;

    // sourceName names the file; a card without UID gets an identifier made from it and the card's position.
    static QList<Contact> read(const QByteArray& data, const QString& sourceName);
};

}  // namespace contacts
