#pragma once

#include <QString>

namespace backend {

// The form of an object's identifier, the one both engines and the server give and accept: letters and digits,
// ten made here, up to 32 taken from elsewhere.
class ObjectId {
public:
    ObjectId() = delete;

    static QString make();
    static bool isValid(const QString& text);
};

}  // namespace backend
