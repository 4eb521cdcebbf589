#pragma once

#include "Platform/Backend/KeyedValues.h"

#include <QString>

#include <functional>

namespace backend {

// An object a find gave, as it was read: plain data that may cross between the worker and the main thread.
struct FoundObject {
    QString objectId;
    KeyedValues values;
    // The stored revision it was read at; 0 when unknown.
    qint64 revision = 0;
};

// Where a find puts each object it gives, in order, as soon as it is read.
using FoundObjects = std::function<void(FoundObject&& object)>;

}  // namespace backend
