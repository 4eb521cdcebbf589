#include "Platform/Backend/Client.h"
#include "Platform/Backend/Document.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/Store.h"
#include "Platform/Backend/StoredObject.h"

#include "Support/TemporaryBackend.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

using backend::Document;
using backend::Error;
using backend::Query;
using backend::Store;
using backend::StoredObject;
using backend::Value;

namespace {

std::string describe(const std::optional<Error>& error)
{
    return error ? error->debugText().toStdString() : "no error";
}

Query::Constraint equalTo(const QString& key, const Value& value)
{
    return {Query::Constraint::Kind::EqualTo, key, value};
}

Query::Constraint containsAll(const QString& key, const QStringList& values)
{
    return {Query::Constraint::Kind::ContainsAll, key, Value(values)};
}

QStringList idsFound(const QList<Query::Constraint>& constraints)
{
    std::optional<Error> error;
    QStringList ids;
    for (const StoredObject& object : Store::findObjects("Meeting", constraints, std::nullopt, error))
        ids << object.objectId;
    EXPECT_FALSE(error.has_value()) << describe(error);
    return ids;
}

// The store's file opened beside the store, for what a damaged disk or another writer does to it.
class RawStore {
public:
    RawStore()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
        db.setDatabaseName(backend::Client::databasePath());
        EXPECT_TRUE(db.open());
    }
    ~RawStore() { QSqlDatabase::removeDatabase("raw"); }

    QSqlQuery run(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(QSqlDatabase::database("raw"));
        EXPECT_TRUE(query.prepare(sql));
        for (const QVariant& value : values)
            query.addBindValue(value);
        EXPECT_TRUE(query.exec()) << sql.toStdString();
        return query;
    }

    qint64 number(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query = run(sql, values);
        return query.next() ? query.value(0).toLongLong() : -1;
    }

    qint64 keyId(const QString& name)
    {
        return number("SELECT id FROM key_names WHERE class_name = 'Meeting' AND name = ?", {name});
    }

    // Rewrites the object's document: edit changes the entry of one key, given its bytes after the key number.
    void rewriteEntry(const QString& objectId, qint64 key, const std::function<QByteArray(QByteArray)>& edit)
    {
        QSqlQuery select = run("SELECT document FROM objects WHERE id = ?", {objectId});
        ASSERT_TRUE(select.next());
        const QByteArray document = select.value(0).toByteArray();
        Document::Entries kept;
        QByteArray rewritten;
        for (const auto& [id, value] : Document::decode(document)) {
            if (id != key) {
                kept.append({id, value});
                continue;
            }
            const QByteArray entry = Document::encodeValue(value);
            ASSERT_LT(entry.size(), 127);
            rewritten = edit(char(entry.size()) + entry);
        }
        ASSERT_FALSE(rewritten.isEmpty());
        ASSERT_LT(key, 128);
        run("UPDATE objects SET document = ? WHERE id = ?", {Document::encode(kept) + char(key) + rewritten, objectId});
    }
};

// The kind byte of an entry changed to one nobody knows.
QByteArray unknownKind(QByteArray entry)
{
    entry[1] = '\x63';
    return entry;
}

}  // namespace

TEST(StoreDamageTest, AnEntryThatReadsAsMissingIsReplacedWholeByTheNextSaveAndGoesWithADelete)
{
    TemporaryBackend backend;
    StoredObject meeting{"Meeting", Store::newObjectId(),
                         {{"status", Value("Unsent")}, {"attendees", Value(QStringList{"5550001", "5550002"})},
                          {"title", Value("Planning")}}};
    ASSERT_FALSE(Store::saveObject(meeting, false).has_value());
    {
        RawStore raw;
        raw.rewriteEntry(meeting.objectId, raw.keyId("status"), unknownKind);
        raw.rewriteEntry(meeting.objectId, raw.keyId("attendees"), unknownKind);
    }
    std::optional<Error> error;
    const auto damaged = Store::fetchObject("Meeting", meeting.objectId, error);
    ASSERT_TRUE(damaged.has_value()) << describe(error);
    EXPECT_EQ(damaged->values, (QMap<QString, Value>{{"title", Value("Planning")}}));

    StoredObject edit{"Meeting", meeting.objectId,
                      {{"status", Value("Sent")}, {"attendees", Value(QStringList{"5550003"})}}, damaged->revision};
    error = Store::saveObject(edit, true);
    ASSERT_FALSE(error.has_value()) << describe(error);
    EXPECT_EQ(idsFound({equalTo("status", Value("Sent"))}), QStringList{meeting.objectId});
    EXPECT_TRUE(idsFound({equalTo("status", Value("Unsent"))}).isEmpty());
    EXPECT_EQ(idsFound({containsAll("attendees", {"5550003"})}), QStringList{meeting.objectId});
    EXPECT_TRUE(idsFound({containsAll("attendees", {"5550001"})}).isEmpty());

    {
        RawStore raw;
        raw.rewriteEntry(meeting.objectId, raw.keyId("attendees"), unknownKind);
    }
    ASSERT_FALSE(Store::deleteObject("Meeting", meeting.objectId).has_value());
    RawStore raw;
    EXPECT_EQ(raw.number("SELECT count(*) FROM members"), 0);
    EXPECT_EQ(raw.number("SELECT count(*) FROM scalars"), 0);
}
