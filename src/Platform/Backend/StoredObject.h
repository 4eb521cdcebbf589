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
    // The stored revision this copy was read or written at; 0 when unknown. A save of a copy that names its
    // revision succeeds only while the stored object is still at it.
    qint64 revision = 0;
};

}  // namespace backend
