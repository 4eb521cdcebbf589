#pragma once

#include "Platform/Backend/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace backend {

class SqliteConnection;

// The engine's check of the store's tables and indexes, and where it finds damage, the index rows made again from
// the documents, which their checksums vouch for. It runs at the first open of a process: by itself on a small
// store, on a larger one when a read asked for it.
class IndexCheck {
public:
    IndexCheck() = delete;

    // Asks for the check at the next start, outside any transaction: a read met damage.
    static void askFor(SqliteConnection& connection);

    // Writes the index rows of one object; false when its document is damaged.
    using WriteRows = std::function<bool(qint64 seq, const QString& className, const QString& objectId,
                                         const QByteArray& document, qint64 checksum)>;
    // What was rebuilt goes to repairs, each object left without index rows is named on the console; the error
    // when the damage cannot be repaired.
    static std::optional<Error> run(SqliteConnection& connection, const QString& path, const WriteRows& writeRows,
                                    QStringList& repairs);
};

}  // namespace backend
