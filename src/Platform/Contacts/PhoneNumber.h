#pragma once

#include <QString>

namespace contacts {

// One phone number of a contact, as written in its card, with the kind it was given ("cell", "home", ...).
struct PhoneNumber {
    QString label;
    QString stringValue;

    bool operator==(const PhoneNumber&) const = default;
};

}  // namespace contacts
