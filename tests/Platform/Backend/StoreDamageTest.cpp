#include "Platform/Backend/Client.h"
#include "Platform/Backend/Document.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/IndexCheck.h"
#include "Platform/Backend/ObjectId.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/Store.h"
#include "Platform/Backend/StoredObject.h"

#include "Support/ConsoleCapture.h"
#include "Support/TemporaryBackend.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QVariant>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace backend;

namespace {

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
    Store::findObjects("Meeting", constraints, std::nullopt, [&ids](FoundObject&& found) { ids << found.objectId; },
                       error);
    EXPECT_FALSE(error.has_value()) << (error ? error->debugText().toStdString() : "");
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

    QByteArray document(const QString& objectId)
    {
        QSqlQuery select = run("SELECT document FROM objects WHERE id = ?", {objectId});
        return select.next() ? select.value(0).toByteArray() : QByteArray();
    }

    // As another writer would store it, with its checksum.
    void setDocument(const QString& objectId, const QByteArray& document)
    {
        run("UPDATE objects SET document = ?, checksum = ? WHERE id = ?",
            {document, Document::checksum("Meeting", objectId, document), objectId});
    }

    // Rewrites the object's document: edit changes the entry of one key, given its bytes after the key number.
    void rewriteEntry(const QString& objectId, qint64 key, const std::function<QByteArray(QByteArray)>& edit)
    {
        const auto entries = Document::decode(document(objectId));
        ASSERT_TRUE(entries.has_value());
        Document::Entries kept;
        QByteArray rewritten;
        for (const auto& [id, value] : *entries) {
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
        setDocument(objectId, Document::encode(kept) + char(key) + rewritten);
    }
};

StoredObject savedMeeting(const QString& host, const QStringList& attendees)
{
    StoredObject meeting{"Meeting", ObjectId::make(),
                         {{"host", Value(host)}, {"attendees", Value(attendees)}, {"status", Value("Sent")}}};
    EXPECT_FALSE(Store::saveObject(meeting, false).has_value());
    return meeting;
}

void appendLength(QByteArray& out, quint64 length)
{
    for (; length >= 0x80; length >>= 7)
        out.append(char(0x80 | (length & 0x7F)));
    out.append(char(length));
}

// A document whose one entry holds a list nested levels deep, as bytes alone: no value that deep is ever made.
QByteArray nestedDocument(qint64 key, int levels)
{
    // Each level is its kind and the length of the level inside it; the lengths are found from the inside out,
    // then the headers written from the outside in, so that the bytes are made in linear time.
    QList<QByteArray> headers;
    quint64 inner = 1;  // the innermost, empty list: its kind alone
    for (int level = 1; level < levels; ++level) {
        QByteArray header("\x05");
        appendLength(header, inner);
        inner += quint64(header.size());
        headers.append(header);
    }
    QByteArray document("\x01");
    appendLength(document, quint64(key));
    appendLength(document, inner);
    for (auto header = headers.crbegin(); header != headers.crend(); ++header)
        document.append(*header);
    return document.append('\x05');
}

// Whether the object reads as damaged: an error for it, and the finds leave it out while the others stay.
void expectDamaged(const StoredObject& object, const QStringList& others)
{
    std::optional<Error> error;
    EXPECT_FALSE(Store::fetchObject("Meeting", object.objectId, error).has_value());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), Error::Code::InvalidValue);
    EXPECT_TRUE(error->message().contains(object.objectId)) << error->message().toStdString();
    EXPECT_TRUE(error->message().contains("damaged")) << error->message().toStdString();
    EXPECT_EQ(idsFound({}), others);
    EXPECT_EQ(idsFound({containsAll("attendees", {"5550001"})}), others);
}

// The kind byte of an entry changed to one nobody knows.
QByteArray unknownKind(QByteArray entry)
{
    entry[1] = '\x63';
    return entry;
}

}  // namespace

// Stores already hold checksums: each is the first eight bytes (little-endian) of SHA-256 over the class, the
// identifier and the document, each after its length in seven-bit groups.
TEST(StoreDamageTest, TheChecksumStaysTheOneStoresAlreadyHold)
{
    const auto framed = [](QCryptographicHash& hash, const QByteArray& part) {
        QByteArray length;
        for (quint64 rest = quint64(part.size()); rest >= 0x80; rest >>= 7)
            length.append(char(0x80 | (rest & 0x7F)));
        length.append(char(quint64(part.size()) >> (7 * length.size())));
        hash.addData(length);
        hash.addData(part);
    };
    const struct {
        QString className, objectId;
        QByteArray document;
    } cases[] = {
        {"Meeting", "AbCdEf0123", Document::encode({{1, Value("Planning")}})},
        {"Meeting", "Zz", QByteArray()},
        {"Réunion", "ид", QByteArray(300, '\x05')},
        {"M", QString(200, 'x'), QByteArray(20000, '\x01')},
    };
    for (const auto& [className, objectId, document] : cases) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        framed(hash, className.toUtf8());
        framed(hash, objectId.toUtf8());
        framed(hash, document);
        EXPECT_EQ(Document::checksum(className, objectId, document), qFromLittleEndian<qint64>(hash.resultView().data()))
            << className.toStdString() << " " << document.size();
    }
}

TEST(StoreDamageTest, AnEntryThatReadsAsMissingIsReplacedWholeByTheNextSaveAndGoesWithADelete)
{
    TemporaryBackend backend;
    StoredObject meeting{"Meeting", ObjectId::make(),
                         {{"status", Value("Unsent")}, {"attendees", Value(QStringList{"5550001", "5550002"})},
                          {"title", Value("Planning")}}};
    ASSERT_FALSE(Store::saveObject(meeting, false).has_value());
    // The keys have index rows, which a find makes.
    EXPECT_EQ(idsFound({equalTo("status", Value("Unsent")), containsAll("attendees", {"5550001"})}),
              QStringList{meeting.objectId});
    {
        RawStore raw;
        raw.rewriteEntry(meeting.objectId, raw.keyId("status"), unknownKind);
        raw.rewriteEntry(meeting.objectId, raw.keyId("attendees"), unknownKind);
    }
    std::optional<Error> error;
    const auto damaged = Store::fetchObject("Meeting", meeting.objectId, error);
    ASSERT_TRUE(damaged.has_value()) << (error ? error->debugText().toStdString() : "");
    EXPECT_EQ(damaged->values, (QMap<QString, Value>{{"title", Value("Planning")}}));

    StoredObject edit{"Meeting", meeting.objectId,
                      {{"status", Value("Sent")}, {"attendees", Value(QStringList{"5550003"})}}, damaged->revision};
    error = Store::saveObject(edit, true);
    ASSERT_FALSE(error.has_value()) << (error ? error->debugText().toStdString() : "");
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

// A document another writer changed under its index rows: a find answers from what the document holds, and says
// which object it left out.
TEST(StoreDamageTest, AFindLeavesOutAnObjectWhoseDocumentNoLongerHoldsWhatItsIndexRowsSay)
{
    struct Case {
        const char* name;
        const char* key;
        Value stored;
        Query::Constraint constraint;
    };
    const std::vector<Case> cases = {
        {"an attendee the rows still hold", "attendees", Value(QStringList{"5550001", "5550003"}),
         containsAll("attendees", {"5550002"})},
        {"an attendee among texts of another kind", "attendees", Value(QList<Value>{Value("5550001"), Value(7)}),
         containsAll("attendees", {"5550002"})},
        {"a status the rows still hold", "status", Value("Unsent"), equalTo("status", Value("Sent"))},
        {"a status that differs in case", "status", Value("sent"), equalTo("status", Value("Sent"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryBackend backend;
        const StoredObject changed = savedMeeting("5550009", {"5550001", "5550002"});
        const StoredObject other = savedMeeting("5550009", {"5550001", "5550002"});
        ASSERT_EQ(idsFound({c.constraint}), (QStringList{changed.objectId, other.objectId}));
        {
            RawStore raw;
            auto entries = Document::decode(raw.document(changed.objectId));
            ASSERT_TRUE(entries.has_value());
            for (auto& [id, value] : *entries) {
                if (id == raw.keyId(c.key))
                    value = c.stored;
            }
            raw.setDocument(changed.objectId, Document::encode(*entries));
        }
        ConsoleCapture console;
        EXPECT_EQ(idsFound({c.constraint}), QStringList{other.objectId});
        EXPECT_TRUE(console.contains(QString("The index rows of the stored object %1 of class Meeting are damaged; it "
                                             "is left out of the find.")
                                         .arg(changed.objectId)));
        EXPECT_EQ(idsFound({containsAll("attendees", {"5550001"})}), (QStringList{changed.objectId, other.objectId}));
    }
}

// A document from another writer may name a key twice, by one number or by two that have one name (keys of two
// classes): the last entry holds, in a fetch as in a find.
TEST(StoreDamageTest, AKeyNamedTwiceInADocumentHoldsItsLastValue)
{
    TemporaryBackend backend;
    StoredObject elsewhere{"Room", ObjectId::make(), {{"title", Value("Room")}}};
    ASSERT_FALSE(Store::saveObject(elsewhere, false).has_value());
    StoredObject meeting{"Meeting", ObjectId::make(),
                         {{"host", Value("5550009")}, {"attendees", Value(QStringList{"5550001"})},
                          {"title", Value("Planning")}}};
    ASSERT_FALSE(Store::saveObject(meeting, false).has_value());
    RawStore raw;
    const qint64 title = raw.keyId("title");
    const qint64 roomTitle = raw.number("SELECT id FROM key_names WHERE class_name = 'Room' AND name = 'title'");
    ASSERT_GT(roomTitle, 0);
    struct Case {
        const char* name;
        qint64 first;
        qint64 last;
    };
    const std::vector<Case> cases = {
        {"one number twice", title, title},
        {"the other class's number last", title, roomTitle},
        {"the other class's number first", roomTitle, title},
    };
    const QByteArray original = raw.document(meeting.objectId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto entries = Document::decode(original);
        ASSERT_TRUE(entries.has_value());
        entries->prepend({c.first, Value("First")});
        entries->append({c.last, Value("Last")});
        raw.setDocument(meeting.objectId, Document::encode(*entries));
        std::optional<Error> error;
        const auto fetched = Store::fetchObject("Meeting", meeting.objectId, error);
        ASSERT_TRUE(fetched.has_value()) << (error ? error->debugText().toStdString() : "");
        EXPECT_EQ(fetched->values.value("title"), Value("Last"));
        EXPECT_EQ(fetched->values.value("host"), Value("5550009"));
        QList<Value> titles;
        Store::findObjects("Meeting", {containsAll("attendees", {"5550001"})}, std::nullopt,
                           [&titles](FoundObject&& found) {
                               titles.append(*found.values.find("title"));
                               EXPECT_EQ(found.values.keys().count("title"), 1);
                           },
                           error);
        EXPECT_EQ(titles, QList<Value>{Value("Last")});
    }
}

TEST(StoreDamageTest, AnObjectWhoseStoredBytesChangedReadsAsDamagedAndTheOthersStay)
{
    struct Case {
        const char* name;
        std::function<void(RawStore& raw, const StoredObject& object)> damage;
    };
    const std::vector<Case> cases = {
        {"a digit of an attendee",
         [](RawStore& raw, const StoredObject& object) {
             QByteArray document = raw.document(object.objectId);
             const qsizetype at = document.indexOf("5550003");
             ASSERT_GE(at, 0);
             document[at + 6] = '4';
             raw.run("UPDATE objects SET document = ? WHERE id = ?", {document, object.objectId});
         }},
        {"a byte of the checksum",
         [](RawStore& raw, const StoredObject& object) {
             // Its lowest byte but one, flipped.
             raw.run("UPDATE objects SET checksum = (checksum | 256) - (checksum & 256) WHERE id = ?",
                     {object.objectId});
         }},
        {"a byte of the identifier",
         [](RawStore& raw, const StoredObject& object) {
             raw.run("UPDATE objects SET id = ? WHERE id = ?", {object.objectId.chopped(1) + "#", object.objectId});
         }},
        {"cut short, checksum and all",
         [](RawStore& raw, const StoredObject& object) {
             raw.setDocument(object.objectId, raw.document(object.objectId).chopped(1));
         }},
        {"of another format, checksum and all",
         [](RawStore& raw, const StoredObject& object) {
             QByteArray document = raw.document(object.objectId);
             document[0] = '\x07';
             raw.setDocument(object.objectId, document);
         }},
        {"lists nested too deep, checksum and all",
         [](RawStore& raw, const StoredObject& object) {
             raw.setDocument(object.objectId, nestedDocument(raw.keyId("host"), Document::maximumDepth + 1));
         }},
        {"lists nested 100,000 deep, checksum and all",
         [](RawStore& raw, const StoredObject& object) {
             raw.setDocument(object.objectId, nestedDocument(raw.keyId("host"), 100'000));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryBackend backend;
        const StoredObject first = savedMeeting("5551234", {"5550001", "5550002"});
        const StoredObject hurt = savedMeeting("5551234", {"5550001", "5550003"});
        const StoredObject last = savedMeeting("5550009", {"5550001"});
        {
            RawStore raw;
            c.damage(raw, hurt);
        }
        StoredObject read = hurt;
        if (QString(c.name) == "a byte of the identifier")
            read.objectId = hurt.objectId.chopped(1) + "#";
        expectDamaged(read, {first.objectId, last.objectId});

        // Nothing written over it; a delete takes it away.
        StoredObject edit{"Meeting", read.objectId, {{"title", Value("Edited")}}};
        const auto error = Store::saveObject(edit, true);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code(), Error::Code::InvalidValue);
        ASSERT_FALSE(Store::deleteObject("Meeting", read.objectId).has_value());
        EXPECT_EQ(idsFound({}), (QStringList{first.objectId, last.objectId}));
    }
}

TEST(StoreDamageTest, RandomBytesChangedInADocumentNeverReadAsOtherData)
{
    TemporaryBackend backend;
    const StoredObject meeting = savedMeeting("5550001", {"5550001", "5550002", "5550003"});
    QByteArray original;
    {
        RawStore raw;
        original = raw.document(meeting.objectId);
    }
    QRandomGenerator random(16);
    int damagedReads = 0;
    for (int trial = 0; trial < 300; ++trial) {
        QByteArray document = original;
        const int changes = random.bounded(1, 9);
        for (int i = 0; i < changes; ++i)
            document[random.bounded(int(document.size()))] = char(random.bounded(256));
        {
            RawStore raw;
            raw.run("UPDATE objects SET document = ? WHERE id = ?", {document, meeting.objectId});
        }
        std::optional<Error> error;
        const auto read = Store::fetchObject("Meeting", meeting.objectId, error);
        if (document == original) {
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->values, meeting.values);
        } else {
            EXPECT_FALSE(read.has_value()) << "trial " << trial;
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->code(), Error::Code::InvalidValue);
            ++damagedReads;
        }
    }
    EXPECT_GT(damagedReads, 0);
}

TEST(StoreDamageTest, ListsNestAsDeepAsTheBoundAndNoDeeper)
{
    TemporaryBackend backend;
    const auto nested = [](int levels) {
        Value value(QStringList{"5550001"});
        for (int level = 1; level < levels; ++level)
            value = Value(QList<Value>{value});
        return value;
    };
    StoredObject deepest{"Meeting", ObjectId::make(), {{"talkingPoints", nested(Document::maximumDepth)}}};
    ASSERT_FALSE(Store::saveObject(deepest, false).has_value());
    std::optional<Error> error;
    const auto read = Store::fetchObject("Meeting", deepest.objectId, error);
    ASSERT_TRUE(read.has_value()) << (error ? error->debugText().toStdString() : "");
    EXPECT_EQ(read->values, deepest.values);

    StoredObject deeper{"Meeting", ObjectId::make(), {{"talkingPoints", nested(Document::maximumDepth + 1)}}};
    error = Store::saveObject(deeper, false);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code(), Error::Code::InvalidValue);
    EXPECT_EQ(idsFound({}), QStringList{deepest.objectId});
}

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// What a person sees of the store: the finds of the lists and every object fetched.
struct Reading {
    // By start date.
    QStringList attending;
    QStringList hosted;
    QMap<QString, QMap<QString, Value>> objects;
};

Reading reading(const QStringList& ids, QStringList& failures)
{
    Reading read;
    std::optional<Error> error;
    const auto find = [&](const QList<Query::Constraint>& constraints, QStringList& into) {
        const bool whole = Store::findObjects("Meeting", constraints, QString("startDate"),
                                              [&into](FoundObject&& found) { into << found.objectId; }, error);
        if (!whole)
            failures << error->message();
    };
    find({containsAll("attendees", {"5550001"})}, read.attending);
    find({equalTo("host", Value("5551234"))}, read.hosted);
    for (const QString& id : ids) {
        if (const auto object = Store::fetchObject("Meeting", id, error))
            read.objects.insert(id, object->values);
        else
            failures << error->message();
    }
    return read;
}

// The meetings of the damage trials: hosted by two people, attended by some, at distinct times.
QStringList savedMeetings(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        QStringList attendees{"5550002"};
        if (i % 3 != 0)
            attendees.prepend("5550001");
        StoredObject meeting{"Meeting", ObjectId::make(),
                             {{"host", Value(i % 2 ? "5551234" : "5550009")},
                              {"attendees", Value(attendees)},
                              {"title", Value(QString("Meeting %1").arg(i))},
                              {"startDate", Value(QDateTime::fromMSecsSinceEpoch(1'800'000'000'000 - i * 60'000))}}};
        EXPECT_FALSE(Store::saveObject(meeting, false).has_value());
        ids << meeting.objectId;
    }
    return ids;
}

// A store of saved meetings as a person saw it, closed so that all of it is in the file.
struct ClosedStore {
    explicit ClosedStore(int meetings)
        : ids(savedMeetings(meetings))
    {
        QStringList failures;
        before = reading(ids, failures);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        path = Client::databasePath();
        Client::shutdown();
        original = contents(path);
    }

    QStringList ids;
    Reading before;
    QString path;
    QByteArray original;
};

// Whether what a damaged store shows is what it showed, or less where it says so: a list only loses meetings,
// never changes its order or holds another, and a meeting goes only with a line that says it is damaged.
void expectNoSilentChange(const Reading& before, const Reading& after, const QStringList& lines)
{
    const qsizetype told = std::count_if(lines.cbegin(), lines.cend(),
                                         [](const QString& line) { return line.contains("damaged"); });
    qsizetype lost = 0;
    for (const auto& [was, is] : {std::pair(before.attending, after.attending), std::pair(before.hosted, after.hosted)}) {
        qsizetype at = 0;
        for (const QString& id : is) {
            at = was.indexOf(id, at);
            ASSERT_GE(at, 0) << id.toStdString() << " is in a list it was not in, or out of order";
        }
        lost = std::max(lost, was.size() - is.size());
    }
    for (auto it = after.objects.cbegin(); it != after.objects.cend(); ++it)
        EXPECT_EQ(it.value(), before.objects.value(it.key())) << it.key().toStdString();
    lost = std::max(lost, before.objects.size() - after.objects.size());
    if (lost > 0)
        EXPECT_GT(told, 0) << lost << " meetings gone without a word";
}

}  // namespace

// A key name changed in the file, wherever it lies (its row, the index of the rows, the copy of them all), is
// restored and said so, and the meeting reads as before.
TEST(StoreDamageTest, AKeyNameChangedInTheFileIsRestoredAndSaidSo)
{
    TemporaryBackend backend;
    const ClosedStore store(3);
    const auto& [ids, before, path, original] = store;
    QStringList failures;
    int restored = 0;
    for (qsizetype at = original.indexOf("attendees"); at >= 0; at = original.indexOf("attendees", at + 1)) {
        SCOPED_TRACE(at);
        failures.clear();
        QByteArray damaged = original;
        damaged[at + 8] = 'q';
        overwrite(path, damaged);
        backend.restart();
        ConsoleCapture console;
        const auto error = Store::open();
        ASSERT_FALSE(error.has_value()) << error->debugText().toStdString();
        const QStringList repairs = Store::takeRepairs();
        for (const QString& repair : repairs)
            EXPECT_TRUE(console.contains(repair)) << repair.toStdString();
        restored += repairs.isEmpty() ? 0 : 1;
        const Reading after = reading(ids, failures);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        EXPECT_EQ(after.attending, before.attending);
        EXPECT_EQ(after.objects, before.objects);
        Client::shutdown();
    }
    // Its row, the index of the rows and the copy.
    EXPECT_GE(restored, 3);
    overwrite(path, original);
    backend.restart();
}

// Bytes changed anywhere in the file: every trial reads as before, reads as damaged and says so, or is repaired and
// says so.
TEST(StoreDamageTest, RandomBytesChangedInTheFileChangeNothingSilently)
{
    TemporaryBackend backend;
    const ClosedStore store(30);
    const auto& [ids, before, path, original] = store;
    ASSERT_EQ(before.attending.size(), 20);
    QStringList failures;
    QRandomGenerator random(23);
    int told = 0;
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        QByteArray damaged = original;
        const qsizetype at = random.bounded(qsizetype(damaged.size()));
        damaged[at] = char(damaged[at] ^ (1 << random.bounded(8)));
        overwrite(path, damaged);
        backend.restart();
        ConsoleCapture console;
        failures.clear();
        const auto error = Store::open();
        if (error) {
            ++told;
        } else {
            const QStringList repairs = Store::takeRepairs();
            const Reading after = reading(ids, failures);
            const QStringList lines = console.lines() + failures;
            expectNoSilentChange(before, after, lines);
            told += repairs.isEmpty() && lines.isEmpty() ? 0 : 1;
        }
        Client::shutdown();
    }
    EXPECT_GT(told, 0);
    overwrite(path, original);
    backend.restart();
}

// A read that met a damaged object has the next start make the index again and name what it could not read, once.
TEST(StoreDamageTest, DamageMetByAReadIsRepairedAtTheNextStartAndSaidOnce)
{
    TemporaryBackend backend;
    const QStringList ids = savedMeetings(3);
    {
        RawStore raw;
        QByteArray document = raw.document(ids[1]);
        document[document.size() - 1] = char(document[document.size() - 1] ^ 1);
        raw.run("UPDATE objects SET document = ? WHERE id = ?", {document, ids[1]});
    }
    EXPECT_EQ(idsFound({containsAll("attendees", {"5550002"})}), (QStringList{ids[0], ids[2]}));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        backend.restart();
        ConsoleCapture console;
        ASSERT_FALSE(Store::open().has_value());
        const QStringList repairs = Store::takeRepairs();
        if (start == 0) {
            ASSERT_EQ(repairs.size(), 1);
            EXPECT_TRUE(repairs[0].contains("rebuilt from the 2 objects")) << repairs[0].toStdString();
            EXPECT_TRUE(console.contains(
                QString("The stored object %1 of class Meeting is damaged; it has no index rows.").arg(ids[1])));
        } else {
            EXPECT_TRUE(repairs.isEmpty());
        }
        EXPECT_EQ(idsFound({containsAll("attendees", {"5550002"})}), (QStringList{ids[0], ids[2]}));
        EXPECT_TRUE(Store::takeRepairs().isEmpty());
    }
}

namespace {

// Where the root page of the first index on a table lies in the store's file, and its size; the file is left as
// it was.
std::pair<qint64, qint64> indexRootPage(const QString& path, const QString& table)
{
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "pages");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec("PRAGMA page_size") && query.next());
        pageSize = query.value(0).toLongLong();
        EXPECT_TRUE(query.prepare("SELECT rootpage FROM sqlite_schema WHERE type = 'index' AND tbl_name = ? "
                                  "ORDER BY name LIMIT 1"));
        query.addBindValue(table);
        EXPECT_TRUE(query.exec() && query.next()) << table.toStdString();
        page = query.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase("pages");
    return {(page - 1) * pageSize, pageSize};
}

// The size up to which the check holds up the open, lowered while it lives.
struct LargestCheckedAtOpen {
    explicit LargestCheckedAtOpen(qint64 bytes) { IndexCheck::setLargestCheckedAtOpen(bytes); }
    ~LargestCheckedAtOpen() { IndexCheck::setLargestCheckedAtOpen(8 * 1000 * 1000); }
};

}  // namespace

// A store too large for the check before the open ends is checked beside it: an entry of an index table changed in
// the file is found and said on the console, the next start rebuilds the index rows and says so once, and the lists
// are whole again.
TEST(StoreDamageTest, ALargeStoreIsCheckedBesideTheOpenAndRepairedAtTheNextStart)
{
    TemporaryBackend backend;
    const ClosedStore store(3);
    // Lowered once the store is made and closed, whole in its file: a check beside the making would hold a
    // connection of its own, and the log would stay beside the file.
    const LargestCheckedAtOpen large(0);
    const auto& [ids, before, path, original] = store;
    for (const QString table : {"scalars", "objects"}) {
        SCOPED_TRACE(table.toStdString());
        // The last byte of a leaf page ends one of its entries: here, the row it points to.
        const auto [start, size] = indexRootPage(path, table);
        QByteArray damaged = original;
        ASSERT_LE(start + size, damaged.size());
        damaged[start + size - 1] = char(damaged[start + size - 1] ^ 1);
        overwrite(path, damaged);
        backend.restart();
        ConsoleCapture console;
        ASSERT_FALSE(Store::open().has_value());
        EXPECT_TRUE(Store::takeRepairs().isEmpty()) << "the open does not wait for the check";
        const QString found = QString("The index of the store %1 is damaged; it will be rebuilt from the objects it "
                                      "holds at the next start.")
                                  .arg(path);
        EXPECT_TRUE(QTest::qWaitFor([&] { return console.contains(found); }, 30000))
            << console.lines().join('\n').toStdString();
        Client::shutdown();

        backend.restart();
        console.clear();
        ASSERT_FALSE(Store::open().has_value());
        const QStringList repairs = Store::takeRepairs();
        ASSERT_EQ(repairs.size(), 1);
        EXPECT_TRUE(repairs[0].contains("rebuilt from the 3 objects")) << repairs[0].toStdString();
        EXPECT_TRUE(console.contains(repairs[0]));
        QStringList failures;
        const Reading after = reading(ids, failures);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        EXPECT_EQ(after.attending, before.attending);
        EXPECT_EQ(after.hosted, before.hosted);
        EXPECT_EQ(after.objects, before.objects);
        Client::shutdown();
    }
    overwrite(path, original);
    backend.restart();
}

