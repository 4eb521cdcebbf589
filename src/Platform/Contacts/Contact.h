#pragma once

#include "Platform/Contacts/PhoneNumber.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace contacts {

// A person of the address book. The names are always present, empty when the card has none.
struct Contact {
    QString identifier;
    QString givenName;
    QString middleName;
    QString familyName;
    QString nickname;
    QList<PhoneNumber> phoneNumbers;
    std::optional<QByteArray> imageData;

    bool operator==(const Contact&) const = default;
};

}  // namespace contacts
