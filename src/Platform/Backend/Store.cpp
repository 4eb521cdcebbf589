/*
 * Each operation checks class and key names first, then gets this thread's connection from
 * StoreConnection, so a bad name fails without opening anything. Saves and deletes run inside a
 * BEGIN IMMEDIATE transaction that either commits the object row and its index rows together or is
 * rolled back through StoreRows. Reads decode a stored document against its stored checksum; an
 * object that fails is reported as damaged, and IndexCheck is asked to look at the store. The
 * signed-in user lives in the session table, or only in process memory through StoreConnection
 * when the file cannot take it.
 */
#include "Platform/Backend/Store.h"

#include "Platform/Backend/ConstraintCheck.h"
#include "Platform/Backend/Document.h"
#include "Platform/Backend/FindPlan.h"
#include "Platform/Backend/IndexCheck.h"
#include "Platform/Backend/IndexedKeys.h"
#include "Platform/Backend/NameCheck.h"
#include "Platform/Backend/ObjectId.h"
#include "Platform/Backend/SqliteConnection.h"
#include "Platform/Backend/StoreConnection.h"
#include "Platform/Backend/StoreRows.h"
#include "Platform/Backend/TextCache.h"
#include "Platform/Console.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

// The store's operations: objects saved, fetched, deleted and found; accounts and the session. Their connection
// comes from StoreConnection, the rows they read and write are StoreRows', and a find runs the plan of FindPlan.

namespace backend {

void Store::configure(const QString& databasePath, const QByteArray& clientKeyHash)
{
    StoreConnection::configure(databasePath, clientKeyHash);
}

void Store::reset()
{
    // An empty path leaves the store unconfigured, as isConfigured reads it.
    configure(QString(), QByteArray());
}

bool Store::isConfigured()
{
    return !databasePath().isEmpty();
}

QString Store::databasePath()
{
    return StoreConnection::databasePath();
}

void Store::closeThreadConnection()
{
    StoreConnection::close();
}

std::optional<Error> Store::open(const MoveProgress& progress)
{
    std::optional<Error> error;
    // Only the error of getting the connection is wanted here; the connection itself stays with
    // the thread.
    StoreConnection::current(error, progress);
    return error;
}

std::optional<Error> Store::indexKeys(const QString& className, const QStringList& keys)
{
    if (auto invalid = NameCheck::check(className, Error::Code::InvalidClassName))
        return invalid;
    // Every key is checked before any is named, so one invalid key leaves IndexedKeys untouched.
    for (const QString& key : keys) {
        if (auto invalid = NameCheck::check(key, Error::Code::InvalidKeyName))
            return invalid;
    }
    IndexedKeys::name(className, keys);
    return std::nullopt;
}

std::optional<Error> Store::saveObject(StoredObject& object, bool existing)
{
    if (auto invalid = NameCheck::check(object.className, Error::Code::InvalidClassName))
        return invalid;
    for (auto it = object.values.cbegin(); it != object.values.cend(); ++it) {
        if (auto invalid = NameCheck::check(it.key(), Error::Code::InvalidKeyName))
            return invalid;
        // Checked before the connection is taken, so a value nested too deep changes nothing.
        if (Document::depth(it.value()) > Document::maximumDepth)
            return Error(Error::Code::InvalidValue, QStringLiteral("The value of %1 nests lists deeper than %2 levels.")
                                                        .arg(it.key())
                                                        .arg(Document::maximumDepth));
    }
    std::optional<Error> error;
    SqliteConnection* db = StoreConnection::current(error);
    if (!db)
        return error;
    const QString what = QStringLiteral("Unable to save an object");
    // IMMEDIATE takes the write lock before the read below, and waits under the connection's busy
    // timeout while another writer holds it.
    if (!db->execute("BEGIN IMMEDIATE"))
        return StoreRows::storeError(what, *db);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    std::optional<Error> failure;
    std::optional<qint64> seq;
    qint64 storedRevision = 0;
    QMap<QString, Value> before;
    bool beforeWhole = true;
    bool isNew = false;
    {
        SqliteStatement select =
            db->statement("SELECT seq, class_name, document, revision, checksum FROM objects WHERE id = ?");
        select.bind(object.objectId);
        // A row under the id with another class leaves both seq and isNew unset, so the save ends
        // in ObjectNotFound.
        if (select.next()) {
            // A first save may be repeated (it failed, or a second save started before the first completed);
            // an object of another class under the id is not this one.
            if (select.text(1) == object.className) {
                seq = select.integer(0);
                storedRevision = select.integer(3);
                // A damaged object is left as it is rather than replaced by what this save holds of it.
                if (auto values = StoreRows::valuesOf(*db, object.className, object.objectId,
                                                      select.blobInPlace(2), select.integer(4))) {
                    before = std::move(*values);
                    // Tells writeAllIndexRows whether before accounts for every entry of the
                    // stored document.
                    beforeWhole = before.size() == Document::entryCount(select.blobInPlace(2));
                } else {
                    failure = StoreRows::damaged(object.className, object.objectId);
                }
            }
        } else if (select.failed()) {
            failure = StoreRows::storeError(what, *db);
        } else if (!existing && object.revision == 0) {
            // Reached only when no row has this id, the caller did not mark the object as
            // existing, and its revision is 0.
            isNew = true;
        }
    }
    // A copy read at another revision than the stored one would undo what was saved since; the check and the
    // write share the write transaction, so other connections and processes cannot come between them.
    if (!failure && seq && object.revision > 0 && object.revision != storedRevision)
        failure = Error(Error::Code::RevisionConflict,
                        QStringLiteral("The object was changed since revision %1; it is at revision %2.")
                            .arg(object.revision)
                            .arg(storedRevision));
    // Keys stored by others and not held here stay as they are.
    QMap<QString, Value> values = before;
    // Held values overwrite stored ones key by key: stored {a: 1, b: 2} saved with {b: 3} gives
    // {a: 1, b: 3}.
    for (auto it = object.values.cbegin(); it != object.values.cend(); ++it)
        values.insert(it.key(), it.value());
    // Nothing is encoded once a failure is set; documentOf returning nothing counts as a store
    // failure.
    const auto document = failure ? std::nullopt : StoreRows::documentOf(*db, object.className, values);
    if (!failure && !document)
        failure = StoreRows::storeError(what, *db);
    qint64 revision = 0;
    if (!failure && isNew) {
        SqliteStatement insert = db->statement(
            "INSERT INTO objects (id, class_name, created_at, updated_at, document, checksum) "
            "VALUES (?, ?, ?, ?, ?, ?) RETURNING seq, revision");
        // created_at and updated_at both start at now; seq and revision come back through
        // RETURNING.
        insert.bind(object.objectId).bind(object.className).bind(now).bind(now).bindBlob(*document);
        insert.bind(Document::checksum(object.className, object.objectId, *document));
        // next() reads the RETURNING row, then run() steps to the end, which completes the insert
        // and reports any failure.
        if (insert.next()) {
            seq = insert.integer(0);
            revision = insert.integer(1);
        }
        if (!insert.run())
            failure = StoreRows::storeError(what, *db);
    } else if (!failure && seq) {
        // The increment happens in SQL and the new value is returned, so the revision written is
        // the one handed back to the caller.
        SqliteStatement update = db->statement("UPDATE objects SET updated_at = ?, document = ?, checksum = ?, "
                                               "revision = revision + 1 WHERE seq = ? RETURNING revision");
        update.bind(now).bindBlob(*document).bind(Document::checksum(object.className, object.objectId, *document));
        update.bind(*seq);
        if (update.next())
            revision = update.integer(0);
        if (!update.run())
            failure = StoreRows::storeError(what, *db);
    } else if (!failure) {
        // An object deleted meanwhile is not brought back by a save of an old copy.
        failure = Error(Error::Code::ObjectNotFound, QStringLiteral("Object not found."));
    }
    // Index rows are written from the held values against before; for an insert, before is empty
    // and seq came from RETURNING.
    if (!failure && !StoreRows::writeAllIndexRows(*db, *seq, object.className, object.values, before, beforeWhole))
        failure = StoreRows::storeError(what, *db);
    if (!failure && !db->execute("COMMIT"))
        failure = StoreRows::storeError(what, *db);
    // Any failure, including one at COMMIT, rolls the object row and the index rows back together.
    if (failure) {
        StoreRows::rollback(*db);
        return failure;
    }
    // The caller's copy takes the new revision only after the commit, so a failed save leaves its
    // revision as it was.
    object.revision = revision;
    return std::nullopt;
}

std::optional<Error> Store::deleteObject(const QString& className, const QString& objectId)
{
    std::optional<Error> error;
    SqliteConnection* db = StoreConnection::current(error);
    if (!db)
        return error;
    const QString what = QStringLiteral("Unable to delete an object");
    // IMMEDIATE again, so the read of the document and the removal of its rows share the write
    // lock.
    if (!db->execute("BEGIN IMMEDIATE"))
        return StoreRows::storeError(what, *db);
    bool ok = true;
    {
        SqliteStatement select =
            db->statement("SELECT seq, document, checksum FROM objects WHERE id = ? AND class_name = ?");
        select.bind(objectId).bind(className);
        // An id missing from this class is not an error: ok stays true and the empty transaction
        // commits.
        if (select.next()) {
            // The scalar rows follow the object's row; the element rows are found from its document.
            const qint64 seq = select.integer(0);
            const auto before =
                StoreRows::valuesOf(*db, className, objectId, select.blobInPlace(1), select.integer(2));
            // A damaged document gives no before, so removeMemberRows gets an empty map with whole
            // set to false.
            const bool whole = before && before->size() == Document::entryCount(select.blobInPlace(1));
            SqliteStatement remove = db->statement("DELETE FROM objects WHERE seq = ?");
            ok = StoreRows::removeMemberRows(*db, seq, className, before.value_or(QMap<QString, Value>()), whole) &&
                 remove.bind(seq).run();
        }
        ok = ok && !select.failed();
    }
    if (!ok || !db->execute("COMMIT")) {
        // The store's message is read before the rollback, which could record a failure of its
        // own.
        const Error failure = StoreRows::storeError(what, *db);
        StoreRows::rollback(*db);
        return failure;
    }
    return std::nullopt;
}

std::optional<StoredObject> Store::fetchObject(const QString& className, const QString& objectId,
                                               std::optional<Error>& error)
{
    // The class name is checked before any connection is taken; the id is only bound.
    if ((error = NameCheck::check(className, Error::Code::InvalidClassName)))
        return std::nullopt;
    SqliteConnection* db = StoreConnection::current(error);
    if (!db)
        return std::nullopt;
    SqliteStatement select =
        db->statement("SELECT document, revision, checksum FROM objects WHERE id = ? AND class_name = ?");
    select.bind(objectId).bind(className);
    if (select.next()) {
        // valuesOf gets the document and its stored checksum; getting nothing back is treated as
        // damage.
        if (auto values = StoreRows::valuesOf(*db, className, objectId, select.blobInPlace(0), select.integer(2)))
            return StoredObject{className, objectId, std::move(*values), select.integer(1)};
        error = StoreRows::damaged(className, objectId);
        // The select is stepped to its end before the connection goes to IndexCheck.
        select.run();
        IndexCheck::askFor(*db);
        return std::nullopt;
    }
    // No row and no failure means the object is missing, and the error names its class and id.
    if (select.failed())
        error = StoreRows::storeError(QStringLiteral("Unable to read an object"), *db);
    else
        error = Error(Error::Code::ObjectNotFound,
                      QStringLiteral("No object of class %1 has the identifier %2.").arg(className, objectId));
    return std::nullopt;
}

bool Store::findObjects(const QString& className, const QList<Query::Constraint>& constraints,
                        const std::optional<QString>& orderKey, const FoundObjects& found, std::optional<Error>& error)
{
    // The class, every constraint key and the order key are all checked before a plan or a
    // connection exists.
    if ((error = NameCheck::check(className, Error::Code::InvalidClassName)))
        return false;
    for (const Query::Constraint& constraint : constraints) {
        if ((error = NameCheck::check(constraint.key, Error::Code::InvalidKeyName)))
            return false;
    }
    if (orderKey && (error = NameCheck::check(*orderKey, Error::Code::InvalidKeyName)))
        return false;

    // FindPlan::make may refuse the constraints, with its reason in error.
    auto plan = FindPlan::make(className, constraints, orderKey, error);
    if (!plan)
        return false;

    SqliteConnection* db = StoreConnection::current(error);
    if (!db)
        return false;
    // A store that cannot take the rows of a key new to finds still answers, from every object of the class.
    if (IndexedKeys::ensure(*db, className, Query::keysOf(constraints, orderKey)))
        plan = FindPlan::readingEveryObject(className, constraints, orderKey);
    SqliteStatement select = db->statement(plan->sql);
    // The plan's bound values go to its SQL in order, filling parameters 1, 2, 3…
    for (const StoreRows::Bound& bound : std::as_const(plan->bindings))
        StoreRows::bind(select, bound);
    // One cache per thread, kept across finds and passed to every decode.
    thread_local TextCache t_texts;
    bool metDamage = false;
    QList<FoundObject> sorted;
    while (select.next()) {
        // Column 0 is the id, 1 the document and 3 its checksum; column 2 goes into each found
        // object.
        QString objectId = select.text(0);
        auto values =
            StoreRows::keyedValuesOf(*db, className, objectId, select.blobInPlace(1), select.integer(3), &t_texts);
        // A damaged object is named and left out; the others are found as usual.
        if (!values) {
            platform::console(StoreRows::damaged(className, objectId).debugText());
            metDamage = true;
            continue;
        }
        const auto holds = [&values](const Query::Constraint* constraint) {
            return ConstraintCheck::holds(*constraint, *values);
        };
        // checkedAgain holds constraints the SQL already applied through index rows, so an object
        // that fails one is reported as index damage and left out.
        if (!std::all_of(plan->checkedAgain.cbegin(), plan->checkedAgain.cend(), holds)) {
            platform::console(StoreRows::indexDamaged(className, objectId));
            metDamage = true;
            continue;
        }
        // checkedAfter holds constraints the SQL did not apply, so an object that fails one is
        // simply not found.
        if (!std::all_of(plan->checkedAfter.cbegin(), plan->checkedAfter.cend(), holds))
            continue;
        FoundObject object{std::move(objectId), std::move(*values), select.integer(2)};
        // Without a sort after the read, objects reach found as the rows come; with one, they are
        // gathered first.
        if (plan->sortedAfter)
            sorted.append(std::move(object));
        else
            found(std::move(object));
    }
    // A failed step ends the find with an error, though objects already handed to found stay
    // handed.
    if (select.failed()) {
        error = StoreRows::storeError(QStringLiteral("Unable to find objects"), *db);
        return false;
    }
    if (plan->sortedAfter) {
        // A stable sort keeps the SQL order among objects whose order keys compare equal under
        // FindPlan::isBefore.
        std::stable_sort(sorted.begin(), sorted.end(), [&key = *plan->sortedAfter](const auto& one, const auto& other) {
            return FindPlan::isBefore(one.values.find(key), other.values.find(key));
        });
        for (FoundObject& object : sorted)
            found(std::move(object));
    }
    // Damage met in any row asks IndexCheck once, after all the rows are read.
    if (metDamage)
        IndexCheck::askFor(*db);
    return true;
}

std::optional<Error> Store::insertAccount(const QString& username, const QByteArray& passwordHash, QString& userId)
{
    std::optional<Error> error;
    SqliteConnection* db = StoreConnection::current(error);
    if (!db)
        return error;
    const Error taken(Error::Code::UsernameTaken, QStringLiteral("Account already exists for this username."));
    {
        // The look-up answers a taken name without an insert; the statement is reset when this
        // block ends, before the insert runs.
        SqliteStatement select = db->statement("SELECT 1 FROM accounts WHERE username = ?");
        select.bind(username);
        if (select.next())
            return taken;
        if (select.failed())
            return StoreRows::storeError(QStringLiteral("Unable to sign up"), *db);
    }
    const QString id = ObjectId::make();
    SqliteStatement insert =
        db->statement("INSERT INTO accounts (id, username, password_hash, created_at) VALUES (?, ?, ?, ?)");
    insert.bind(id).bind(username).bindText(passwordHash).bind(QDateTime::currentMSecsSinceEpoch());
    if (!insert.run()) {
        // Another writer took the name between the look-up and the insert.
        if (insert.errorCode() == SQLITE_CONSTRAINT_UNIQUE)
            return taken;
        return StoreRows::storeError(QStringLiteral("Unable to sign up"), *db);
    }
    // The fresh id reaches the caller only once the insert has succeeded.
    userId = id;
    return std::nullopt;
}

std::optional<Store::Account> Store::account(const QString& username, std::optional<Error>& error)
{
    SqliteConnection* db = StoreConnection::current(error);
    if (!db)
        return std::nullopt;
    SqliteStatement select = db->statement("SELECT id, password_hash FROM accounts WHERE username = ?");
    select.bind(username);
    if (select.next())
        return Account{select.text(0), select.blob(1)};
    // No account under the name gives nothing and leaves error unset; only a failed step sets it.
    if (select.failed())
        error = StoreRows::storeError(QStringLiteral("Unable to log in"), *db);
    return std::nullopt;
}

std::optional<Error> Store::setSession(const QString& userId)
{
    std::optional<Error> error;
    SqliteConnection* db = StoreConnection::current(error);
    if (!db)
        return error;
    // Slot 0 holds the one session row, and INSERT OR REPLACE overwrites whoever was there.
    SqliteStatement statement = db->statement("INSERT OR REPLACE INTO session (slot, user_id) VALUES (0, ?)");
    if (statement.bind(userId).run()) {
        // A written session clears any session held only in memory, so sessionUsername reads the
        // file again.
        StoreConnection::setUnwrittenSession(std::nullopt);
        return std::nullopt;
    }
    // A store that can only be read, or whose disk is full, still lets its users sign in, for as long as the
    // process runs.
    if (db->isReadOnly()) {
        // For a read-only file, the user id is held in memory and no reason is kept.
        StoreConnection::setUnwrittenSession(std::optional<QString>(userId));
        return std::nullopt;
    }
    const Error failure = StoreRows::storeError(QStringLiteral("Unable to keep the session"), *db);
    // The mask keeps the primary code of the extended one, so every SQLITE_FULL variant counts as
    // a full disk; any other failure is returned.
    if ((statement.errorCode() & 0xFF) != SQLITE_FULL)
        return failure;
    StoreConnection::setUnwrittenSession(std::optional<QString>(userId));
    // A full disk keeps its reason for takeUnkeptSessionReason, unlike a read-only file.
    StoreConnection::keepUnkeptSessionReason(failure);
    return std::nullopt;
}

std::optional<Error> Store::takeUnkeptSessionReason()
{
    return StoreConnection::takeUnkeptSessionReason();
}

QStringList Store::takeRepairs()
{
    return StoreConnection::takeRepairs();
}

void Store::clearSession()
{
    // Whatever the file takes, nobody is signed in any more in this process.
    const std::optional<QString> nobody;
    std::optional<Error> error;
    SqliteConnection* db = StoreConnection::current(error);
    // A session deleted from the file leaves nothing in memory. If the delete fails or there is no
    // connection, memory holds an empty session instead, which sessionUsername reads as nobody.
    if (db && db->statement("DELETE FROM session").run())
        StoreConnection::setUnwrittenSession(std::nullopt);
    else
        StoreConnection::setUnwrittenSession(nobody);
}

std::optional<QString> Store::sessionUsername()
{
    std::optional<Error> error;
    SqliteConnection* db = StoreConnection::current(error);
    if (!db)
        return std::nullopt;
    // Three states: nothing held in memory reads the file's session, an empty entry means nobody,
    // and a held user id is looked up in accounts directly.
    const std::optional<std::optional<QString>> unwritten = StoreConnection::unwrittenSession();
    if (unwritten && !*unwritten)
        return std::nullopt;
    SqliteStatement select = unwritten
        ? db->statement("SELECT username FROM accounts WHERE id = ?")
        : db->statement("SELECT a.username FROM session s JOIN accounts a ON a.id = s.user_id");
    if (unwritten)
        select.bind(**unwritten);
    if (select.next())
        return select.text(0);
    // A failed step and a missing account both read as nobody.
    return std::nullopt;
}

}  // namespace backend
