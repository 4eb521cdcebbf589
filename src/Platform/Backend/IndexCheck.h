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
// the documents, which their checksums vouch for. It runs at the first open of a process: on a small store, or one
// where a read asked for it, before the open ends; on a larger one beside it, on a connection and a thread of its
// own, asking for the repair at the next start when it finds damage.
class IndexCheck {
public:
    IndexCheck() = delete;

    // Asks for the check at the next start, outside any transaction: a read met damage. False when it could not.
    static bool askFor(SqliteConnection& connection);
    // The size of store, file and log together, up to which the check runs before the open ends; tests lower it.
    static void setLargestCheckedAtOpen(qint64 bytes);
    // Ends a check running beside the open and waits for it: before the store changes or goes.
    static void stopCheckBeside();

    // Writes the index rows of one object; false when its document is damaged.
    using WriteRows = std::function<bool(qint64 seq, const QString& className, const QString& objectId,
                                         const QByteArray& document, qint64 checksum)>;
    // What was rebuilt goes to repairs, each object left without index rows is named on the console; the error
    // when the damage cannot be repaired.
    static std::optional<Error> run(SqliteConnection& connection, const QString& path, const WriteRows& writeRows,
                                    QStringList& repairs);
};

}  // namespace backend
