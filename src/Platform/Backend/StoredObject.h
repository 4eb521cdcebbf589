#pragma once

#include "Platform/Backend/Value.h"

#include <QMap>
#include <QString>

namespace backend {

// An object as the store holds it: plain data that may cross between the worker and the main thread.
struct StoredObject {
    QString className;
    QString objectId;
    QMap<QString, Value> values;
};

}  // namespace backend
