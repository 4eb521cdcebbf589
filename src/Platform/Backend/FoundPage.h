#pragma once

#include "Platform/Backend/FoundObject.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace backend {

// A page of a find's answer, {"results": [{"objectId": ..., "revision": ..., "values": {...}}, ...],
// "continuation": ...}, read straight from its text into found objects: a page holds up to a thousand objects,
// and a JSON document in between would cost as much again as the objects themselves. It reads what
// WireFormat::decodeObject reads, and, like it, gives nothing for a text or a shape it does not know.
class FoundPage {
public:
    static std::optional<FoundPage> read(const QByteArray& json);

    QList<FoundObject> objects;
    // Where the find goes on; nothing on its last page.
    std::optional<QString> continuation;
};

}  // namespace backend
