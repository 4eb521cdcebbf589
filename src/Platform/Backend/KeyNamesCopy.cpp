/*
 * Keeps a second copy of the key_names table in meta, as compact JSON of [id, class_name, name]
 * rows ordered by id, with a checksum stored beside it. write turns the table into that copy
 * inside the caller's transaction. check reads the copy and its check, then reads the table twice:
 * once by a plain scan and once forced through its name index. If all three agree, it passes. A
 * missing or failing copy is written again from the table. Otherwise the whole copy holds, and
 * either the index is rebuilt or the table is refilled from it.
 */
#include "Platform/Backend/KeyNamesCopy.h"

#include "Platform/Backend/Document.h"
#include "Platform/Backend/SqliteConnection.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace backend {

namespace {

// Serves as the meta name of the copy and also as both class and object id fed to the checksum.
const QString copyName = QStringLiteral("key_names");

// The rows of key_names by number, as compact JSON, read from the table or through the index that finds a number
// by class and name; nothing when they cannot be read.
std::optional<QByteArray> rows(SqliteConnection& connection, bool throughIndex)
{
    // Reading through the index as well as the table lets check see an index whose entries no
    // longer match the rows, because the two texts then differ.
    SqliteStatement select = connection.statement(
        throughIndex ? "SELECT id, class_name, name FROM key_names INDEXED BY sqlite_autoindex_key_names_1 ORDER BY id"
                     : "SELECT id, class_name, name FROM key_names ORDER BY id");
    QJsonArray all;
    while (select.next())
        all.append(QJsonArray{select.integer(0), select.text(1), select.text(2)});
    if (select.failed())
        return std::nullopt;
    // Each read is sorted by id and printed compactly, so the same rows give the same bytes and
    // plain byte comparison decides sameness.
    return QJsonDocument(all).toJson(QJsonDocument::Compact);
}

QString checkOf(const QByteArray& copy)
{
    // The check is kept as decimal text, so it is compared as text with the stored value.
    return QString::number(Document::checksum(copyName, copyName, copy));
}

bool writeCopy(SqliteConnection& connection, const QByteArray& copy)
{
    // One statement writes both meta rows, so the copy and its check are written together.
    SqliteStatement insert =
        connection.statement("INSERT OR REPLACE INTO meta (name, value) VALUES ('key_names', ?), "
                             "('key_names_check', ?)");
    return insert.bindText(copy).bind(checkOf(copy)).run();
}

// The key names of the copy in place of the table's.
bool restoreTable(SqliteConnection& connection, const QByteArray& copy)
{
    // The index is rebuilt before the table is emptied and refilled, so the deletes and inserts
    // work against an index that matches the rows.
    if (!connection.execute("REINDEX key_names") || !connection.execute("DELETE FROM key_names"))
        return false;
    const QJsonArray all = QJsonDocument::fromJson(copy).array();
    for (const QJsonValue& row : all) {
        const QJsonArray fields = row.toArray();
        SqliteStatement insert = connection.statement("INSERT INTO key_names (id, class_name, name) VALUES (?, ?, ?)");
        // Ids are written as the copy holds them, so every key keeps its number.
        insert.bind(qint64(fields.at(0).toInteger())).bind(fields.at(1).toString());
        if (!insert.bind(fields.at(2).toString()).run())
            return false;
    }
    return true;
}

}  // namespace

bool KeyNamesCopy::write(SqliteConnection& connection)
{
    const auto table = rows(connection, false);
    // False both when the table cannot be read, in which case nothing is written, and when the
    // meta rows cannot be written.
    return table && writeCopy(connection, *table);
}

std::optional<Error> KeyNamesCopy::check(SqliteConnection& connection, const QString& path, QStringList& repairs)
{
    const auto unreadable = [&] {
        return Error(Error::Code::StoreUnavailable,
                     QStringLiteral("Unable to read the key names of the store %1: %2")
                         .arg(path, connection.lastError()));
    };
    std::optional<QByteArray> copy;
    QString check;
    {
        SqliteStatement select =
            connection.statement("SELECT name, value FROM meta WHERE name IN ('key_names', 'key_names_check')");
        while (select.next()) {
            // A row named key_names is the copy; the only other name the query matches is its
            // check.
            if (select.text(0) == copyName)
                copy = select.text(1).toUtf8();
            else
                check = select.text(1);
        }
        if (select.failed())
            return unreadable();
    }
    const auto table = rows(connection, false);
    const auto indexed = rows(connection, true);
    if (!table || !indexed)
        return unreadable();
    // Whole means present, matching its check and parsing as an array. A missing check leaves
    // check empty, which no number's text equals.
    const bool copyWhole = copy && checkOf(*copy) == check && QJsonDocument::fromJson(*copy).isArray();
    if (copyWhole && *table == *copy && *indexed == *copy)
        return std::nullopt;
    // A store from before the copy gets one; a damaged copy of names the table still holds is written again.
    if (!copyWhole) {
        if (*indexed != *table)
            connection.execute("REINDEX key_names");
        // Without the write lock the open goes on with no new copy, and the next open tries again.
        if (!connection.execute("BEGIN IMMEDIATE"))
            return std::nullopt;
        // A failed write is rolled back without an error. A repair is reported only when an
        // earlier copy existed, so a store getting its first copy reports nothing.
        if (!writeCopy(connection, *table) || !connection.execute("COMMIT"))
            connection.execute("ROLLBACK");
        else if (copy)
            repairs << QStringLiteral("The copy of the key names of the store %1 was damaged; it was written again.")
                           .arg(path);
        return std::nullopt;
    }
    // The table or its index differs from the whole copy: the copy holds.
    const bool restored = *table == *copy
        ? connection.execute("REINDEX key_names")
        : connection.execute("BEGIN IMMEDIATE") && restoreTable(connection, *copy) && connection.execute("COMMIT");
    // A table equal to the copy needs only its index rebuilt. Example: a copy [[1,"A","x"]]
    // against a table row [1,"A","y"] differs, so the table is emptied and row 1 written back as
    // A, x.
    if (!restored) {
        const Error failure(Error::Code::StoreUnavailable,
                            QStringLiteral("The key names of the store %1 are damaged and cannot be restored: %2")
                                .arg(path, connection.lastError()));
        // The error text is taken before ROLLBACK, so it names the failing step rather than the
        // rollback.
        connection.execute("ROLLBACK");
        return failure;
    }
    repairs << QStringLiteral("The key names of the store %1 were damaged; they were restored from their copy.")
                   .arg(path);
    return std::nullopt;
}

}  // namespace backend
