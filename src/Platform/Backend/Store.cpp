#include "Platform/Backend/Store.h"

#include "Platform/Backend/Names.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace backend {

namespace {

// Stored kinds of a field; the numbers are part of the file format.
enum StoredKind { NullKind = 0, TextKind = 1, IntegerKind = 2, DoubleKind = 3, DateKind = 4, ListKind = 5 };

struct Configuration {
    QMutex mutex;
    QString databasePath;
    QByteArray clientKeyHash;
    int generation = 0;
};

Configuration& configuration()
{
    static Configuration instance;
    return instance;
}

thread_local QString t_connectionName;

const char* const schema[] = {
    "CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS objects (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
    "class_name TEXT NOT NULL, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS objects_by_class ON objects (class_name, seq)",
    "CREATE TABLE IF NOT EXISTS fields (object_id TEXT NOT NULL REFERENCES objects (id) ON DELETE CASCADE, "
    "key TEXT NOT NULL, kind INTEGER NOT NULL, value, PRIMARY KEY (object_id, key))",
    "CREATE INDEX IF NOT EXISTS fields_by_key ON fields (key, kind, value)",
    "CREATE TABLE IF NOT EXISTS accounts (id TEXT PRIMARY KEY, username TEXT NOT NULL UNIQUE, "
    "password_hash TEXT NOT NULL, created_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS session (slot INTEGER PRIMARY KEY CHECK (slot = 0), "
    "user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE)",
};

Error storeError(const QString& what, const QSqlError& sqlError)
{
    return Error(Error::Code::StoreUnavailable, what + ": " + sqlError.text());
}

// Prepares the statement, binds the values in order and runs it.
bool execute(QSqlQuery& query, const QString& statement, const QVariantList& bindings = {})
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant& binding : bindings)
        query.addBindValue(binding);
    return query.exec();
}

// A list is stored as a JSON array of element tokens: a kind letter and the element, so that texts, numbers
// and dates stay apart and a list element can be compared as one text inside SQLite.
QString elementToken(const Value& value);

QString encodeList(const QList<Value>& list)
{
    QJsonArray array;
    for (const Value& element : list)
        array.append(elementToken(element));
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString elementToken(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Text:
        return "s:" + *value.toText();
    case Value::Kind::Integer:
        return "i:" + QString::number(*value.toInteger());
    case Value::Kind::Double:
        return "d:" + QString::number(*value.toDouble(), 'g', 17);
    case Value::Kind::Date:
        return "t:" + QString::number(value.toDate()->toMSecsSinceEpoch());
    case Value::Kind::List:
        return "l:" + encodeList(*value.toList());
    case Value::Kind::Null:
        break;
    }
    return QStringLiteral("n");
}

std::optional<Value> decodeList(const QString& text);

std::optional<Value> decodeToken(const QString& token)
{
    if (token == QLatin1String("n"))
        return Value();
    if (token.size() < 2 || token[1] != QLatin1Char(':'))
        return std::nullopt;
    const QString body = token.mid(2);
    bool ok = false;
    switch (token[0].unicode()) {
    case 's':
        return Value(body);
    case 'i': {
        const qint64 number = body.toLongLong(&ok);
        return ok ? std::optional<Value>(Value(number)) : std::nullopt;
    }
    case 'd': {
        const double number = body.toDouble(&ok);
        return ok ? std::optional<Value>(Value(number)) : std::nullopt;
    }
    case 't': {
        const qint64 msecs = body.toLongLong(&ok);
        return ok ? std::optional<Value>(Value(QDateTime::fromMSecsSinceEpoch(msecs))) : std::nullopt;
    }
    case 'l':
        return decodeList(body);
    default:
        return std::nullopt;
    }
}

std::optional<Value> decodeList(const QString& text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Value> list;
    for (const QJsonValue& element : document.array()) {
        if (!element.isString())
            return std::nullopt;
        const auto value = decodeToken(element.toString());
        if (!value)
            return std::nullopt;
        list.append(*value);
    }
    return Value(list);
}

struct Column {
    int kind;
    QVariant value;
};

Column toColumn(const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Text:
        return {TextKind, *value.toText()};
    case Value::Kind::Integer:
        return {IntegerKind, *value.toInteger()};
    case Value::Kind::Double:
        return {DoubleKind, *value.toDouble()};
    case Value::Kind::Date:
        return {DateKind, value.toDate()->toMSecsSinceEpoch()};
    case Value::Kind::List:
        return {ListKind, encodeList(*value.toList())};
    case Value::Kind::Null:
        break;
    }
    return {NullKind, QVariant()};
}

// A stored field that does not hold what its kind says (another writer, a damaged row) reads as missing.
std::optional<Value> fromColumn(int kind, const QVariant& value)
{
    const int type = value.metaType().id();
    switch (kind) {
    case NullKind:
        return value.isNull() ? std::optional<Value>(Value()) : std::nullopt;
    case TextKind:
        return type == QMetaType::QString ? std::optional<Value>(Value(value.toString())) : std::nullopt;
    case IntegerKind:
        return type == QMetaType::LongLong ? std::optional<Value>(Value(value.toLongLong())) : std::nullopt;
    case DoubleKind:
        if (type == QMetaType::Double || type == QMetaType::LongLong)
            return Value(value.toDouble());
        return std::nullopt;
    case DateKind:
        if (type == QMetaType::LongLong)
            return Value(QDateTime::fromMSecsSinceEpoch(value.toLongLong()));
        return std::nullopt;
    case ListKind:
        return type == QMetaType::QString ? decodeList(value.toString()) : std::nullopt;
    default:
        return std::nullopt;
    }
}

QString connectionNameForThisThread(int generation)
{
    return QStringLiteral("tovra-backend-%1-%2")
        .arg(generation)
        .arg(quintptr(QThread::currentThreadId()), 0, 16);
}

// Pragmas, schema and the client-key check of a freshly opened connection.
std::optional<Error> prepareConnection(QSqlDatabase& db, const QByteArray& clientKeyHash)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return storeError(QStringLiteral("Unable to open the store"), query.lastError());
    if (!query.exec(QStringLiteral("PRAGMA foreign_keys=ON")))
        return storeError(QStringLiteral("Unable to open the store"), query.lastError());
    if (!db.transaction())
        return storeError(QStringLiteral("Unable to open the store"), db.lastError());
    for (const char* statement : schema) {
        if (!query.exec(QString::fromLatin1(statement))) {
            const Error error = storeError(QStringLiteral("Unable to prepare the store"), query.lastError());
            db.rollback();
            return error;
        }
    }
    if (!execute(query, QStringLiteral("SELECT value FROM meta WHERE name = 'client_key_hash'"))) {
        const Error error = storeError(QStringLiteral("Unable to prepare the store"), query.lastError());
        db.rollback();
        return error;
    }
    const QString expected = QString::fromLatin1(clientKeyHash.toHex());
    if (query.next()) {
        const bool matches = query.value(0).toString() == expected;
        query.finish();
        db.rollback();
        if (!matches)
            return Error(Error::Code::InvalidClientKey, QStringLiteral("The client key is not valid for this application."));
        return std::nullopt;
    }
    if (!execute(query, QStringLiteral("INSERT INTO meta (name, value) VALUES ('client_key_hash', ?)"), {expected}) ||
        !db.commit()) {
        const Error error = storeError(QStringLiteral("Unable to prepare the store"), query.lastError());
        db.rollback();
        return error;
    }
    return std::nullopt;
}

// The calling thread's open connection, or an error. A connection that fails to open is dropped again, so a
// later call tries afresh.
std::optional<QSqlDatabase> connection(std::optional<Error>& error)
{
    QString path;
    QByteArray keyHash;
    int generation = 0;
    {
        Configuration& config = configuration();
        QMutexLocker lock(&config.mutex);
        path = config.databasePath;
        keyHash = config.clientKeyHash;
        generation = config.generation;
    }
    if (path.isEmpty()) {
        error = Error(Error::Code::NotConfigured, QStringLiteral("The backend client has no application identifier."));
        return std::nullopt;
    }
    const QString name = connectionNameForThisThread(generation);
    if (t_connectionName == name && QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    Store::closeThreadConnection();

    QDir().mkpath(QFileInfo(path).absolutePath());
    std::optional<Error> failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            failure = storeError(QStringLiteral("Unable to open the store"), db.lastError());
        else
            failure = prepareConnection(db, keyHash);
        if (failure)
            db.close();
    }
    if (failure) {
        QSqlDatabase::removeDatabase(name);
        error = failure;
        return std::nullopt;
    }
    t_connectionName = name;
    return QSqlDatabase::database(name, false);
}

std::optional<QMap<QString, Value>> readFields(QSqlDatabase& db, const QString& objectId, std::optional<Error>& error)
{
    QSqlQuery query(db);
    if (!execute(query, QStringLiteral("SELECT key, kind, value FROM fields WHERE object_id = ?"), {objectId})) {
        error = storeError(QStringLiteral("Unable to read an object"), query.lastError());
        return std::nullopt;
    }
    QMap<QString, Value> values;
    while (query.next()) {
        if (const auto value = fromColumn(query.value(1).toInt(), query.value(2)))
            values.insert(query.value(0).toString(), *value);
    }
    return values;
}

// One constraint as an SQL condition on the object row "o", with its bound values appended in order.
std::optional<QString> condition(const Query::Constraint& constraint, QVariantList& bindings)
{
    const QString field = QStringLiteral("SELECT 1 FROM fields f WHERE f.object_id = o.id AND f.key = ?");
    bindings.append(constraint.key);
    switch (constraint.kind) {
    case Query::Constraint::Kind::EqualTo: {
        const Column column = toColumn(constraint.value);
        if (column.kind == NullKind)
            return "NOT EXISTS (" + field + " AND f.kind <> 0)";
        if (column.kind == IntegerKind || column.kind == DoubleKind) {
            bindings.append(column.value);
            return "EXISTS (" + field + " AND f.kind IN (2, 3) AND f.value = ?)";
        }
        bindings.append(column.kind);
        bindings.append(column.value);
        return "EXISTS (" + field + " AND f.kind = ? AND f.value = ?)";
    }
    case Query::Constraint::Kind::GreaterThanOrEqualTo: {
        const auto date = constraint.value.toDate();
        if (!date)
            return std::nullopt;
        bindings.append(date->toMSecsSinceEpoch());
        return "EXISTS (" + field + " AND f.kind = 4 AND f.value >= ?)";
    }
    case Query::Constraint::Kind::ContainsAll: {
        const auto list = constraint.value.toList();
        if (!list)
            return std::nullopt;
        bindings.append(encodeList(*list));
        // A damaged list text never reaches json_each, so it cannot fail the whole query.
        return "EXISTS (" + field +
               " AND f.kind = 5 AND CASE WHEN json_valid(f.value) THEN NOT EXISTS (SELECT 1 FROM json_each(?) w "
               "WHERE NOT EXISTS (SELECT 1 FROM json_each(f.value) h WHERE h.value = w.value)) ELSE 0 END)";
    }
    }
    return std::nullopt;
}

}  // namespace

void Store::configure(const QString& databasePath, const QByteArray& clientKeyHash)
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    config.databasePath = databasePath;
    config.clientKeyHash = clientKeyHash;
    ++config.generation;
}

void Store::reset()
{
    configure(QString(), QByteArray());
}

bool Store::isConfigured()
{
    return !databasePath().isEmpty();
}

QString Store::databasePath()
{
    Configuration& config = configuration();
    QMutexLocker lock(&config.mutex);
    return config.databasePath;
}

void Store::closeThreadConnection()
{
    if (t_connectionName.isEmpty())
        return;
    if (QSqlDatabase::contains(t_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(t_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(t_connectionName);
    }
    t_connectionName.clear();
}

QString Store::newObjectId()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString id;
    for (int i = 0; i < 10; ++i)
        id.append(alphabet[QRandomGenerator::global()->bounded(int(alphabet.size()))]);
    return id;
}

std::optional<Error> Store::saveObject(const StoredObject& object, bool existing)
{
    if (auto invalid = Names::check(object.className, Error::Code::InvalidClassName))
        return invalid;
    for (auto it = object.values.cbegin(); it != object.values.cend(); ++it) {
        if (auto invalid = Names::check(it.key(), Error::Code::InvalidKeyName))
            return invalid;
    }
    std::optional<Error> error;
    auto db = connection(error);
    if (!db)
        return error;
    if (!db->transaction())
        return storeError(QStringLiteral("Unable to save an object"), db->lastError());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QSqlQuery query(*db);
    const QVariantList row{now, object.objectId, object.className};
    bool ok = existing
        // An object deleted meanwhile is not brought back by a save of an old copy.
        ? execute(query, QStringLiteral("UPDATE objects SET updated_at = ? WHERE id = ? AND class_name = ?"), row)
        // A first save may be repeated (it failed, or a second save started before the first completed).
        : execute(query,
                  QStringLiteral("INSERT INTO objects (updated_at, id, class_name, created_at) VALUES (?, ?, ?, ?) "
                                 "ON CONFLICT (id) DO UPDATE SET updated_at = excluded.updated_at "
                                 "WHERE class_name = excluded.class_name"),
                  row + QVariantList{now});
    if (ok && query.numRowsAffected() == 0) {
        db->rollback();
        return Error(Error::Code::ObjectNotFound, QStringLiteral("Object not found."));
    }
    for (auto it = object.values.cbegin(); ok && it != object.values.cend(); ++it) {
        const Column column = toColumn(it.value());
        ok = execute(query, QStringLiteral("INSERT OR REPLACE INTO fields (object_id, key, kind, value) VALUES (?, ?, ?, ?)"),
                     {object.objectId, it.key(), column.kind, column.value});
    }
    if (!ok) {
        const Error failure = storeError(QStringLiteral("Unable to save an object"), query.lastError());
        db->rollback();
        return failure;
    }
    if (!db->commit()) {
        const Error failure = storeError(QStringLiteral("Unable to save an object"), db->lastError());
        db->rollback();
        return failure;
    }
    return std::nullopt;
}

std::optional<Error> Store::deleteObject(const QString& className, const QString& objectId)
{
    std::optional<Error> error;
    auto db = connection(error);
    if (!db)
        return error;
    QSqlQuery query(*db);
    if (!execute(query, QStringLiteral("DELETE FROM objects WHERE id = ? AND class_name = ?"), {objectId, className}))
        return storeError(QStringLiteral("Unable to delete an object"), query.lastError());
    return std::nullopt;
}

std::optional<StoredObject> Store::fetchObject(const QString& className, const QString& objectId,
                                               std::optional<Error>& error)
{
    if ((error = Names::check(className, Error::Code::InvalidClassName)))
        return std::nullopt;
    auto db = connection(error);
    if (!db)
        return std::nullopt;
    QSqlQuery query(*db);
    if (!execute(query, QStringLiteral("SELECT 1 FROM objects WHERE id = ? AND class_name = ?"), {objectId, className})) {
        error = storeError(QStringLiteral("Unable to read an object"), query.lastError());
        return std::nullopt;
    }
    if (!query.next()) {
        error = Error(Error::Code::ObjectNotFound, QStringLiteral("No object of class %1 has the identifier %2.")
                                                       .arg(className, objectId));
        return std::nullopt;
    }
    query.finish();
    auto values = readFields(*db, objectId, error);
    if (!values)
        return std::nullopt;
    return StoredObject{className, objectId, *values};
}

QList<StoredObject> Store::findObjects(const QString& className, const QList<Query::Constraint>& constraints,
                                       const std::optional<QString>& orderKey, std::optional<Error>& error)
{
    if ((error = Names::check(className, Error::Code::InvalidClassName)))
        return {};
    for (const Query::Constraint& constraint : constraints) {
        if ((error = Names::check(constraint.key, Error::Code::InvalidKeyName)))
            return {};
    }
    if (orderKey && (error = Names::check(*orderKey, Error::Code::InvalidKeyName)))
        return {};

    QString sql = QStringLiteral("SELECT o.id FROM objects o WHERE o.class_name = ?");
    QVariantList bindings{className};
    for (const Query::Constraint& constraint : constraints) {
        const auto clause = condition(constraint, bindings);
        if (!clause) {
            error = Error(Error::Code::InvalidKeyName,
                          QStringLiteral("A constraint on %1 has a value of the wrong kind.").arg(constraint.key));
            return {};
        }
        sql += " AND " + *clause;
    }
    if (orderKey) {
        sql += QStringLiteral(" ORDER BY (SELECT f.value FROM fields f WHERE f.object_id = o.id AND f.key = ?), o.seq");
        bindings.append(*orderKey);
    } else {
        sql += QStringLiteral(" ORDER BY o.seq");
    }

    auto db = connection(error);
    if (!db)
        return {};
    // One read transaction, so that the objects come from one state of the store.
    if (!db->transaction()) {
        error = storeError(QStringLiteral("Unable to find objects"), db->lastError());
        return {};
    }
    QStringList ids;
    {
        QSqlQuery query(*db);
        if (!execute(query, sql, bindings)) {
            error = storeError(QStringLiteral("Unable to find objects"), query.lastError());
            db->rollback();
            return {};
        }
        while (query.next())
            ids.append(query.value(0).toString());
    }
    QList<StoredObject> objects;
    for (const QString& id : ids) {
        auto values = readFields(*db, id, error);
        if (!values) {
            db->rollback();
            return {};
        }
        objects.append(StoredObject{className, id, *values});
    }
    db->rollback();
    return objects;
}

std::optional<Error> Store::insertAccount(const QString& username, const QByteArray& passwordHash, QString& userId)
{
    std::optional<Error> error;
    auto db = connection(error);
    if (!db)
        return error;
    QSqlQuery query(*db);
    if (!execute(query, QStringLiteral("SELECT 1 FROM accounts WHERE username = ?"), {username}))
        return storeError(QStringLiteral("Unable to sign up"), query.lastError());
    if (query.next())
        return Error(Error::Code::UsernameTaken, QStringLiteral("Account already exists for this username."));
    query.finish();
    const QString id = newObjectId();
    if (!execute(query, QStringLiteral("INSERT INTO accounts (id, username, password_hash, created_at) VALUES (?, ?, ?, ?)"),
                 {id, username, QString::fromLatin1(passwordHash), QDateTime::currentMSecsSinceEpoch()})) {
        // Another writer took the name between the look-up and the insert.
        if (query.lastError().nativeErrorCode() == QLatin1String("2067"))
            return Error(Error::Code::UsernameTaken, QStringLiteral("Account already exists for this username."));
        return storeError(QStringLiteral("Unable to sign up"), query.lastError());
    }
    userId = id;
    return std::nullopt;
}

std::optional<Store::Account> Store::account(const QString& username, std::optional<Error>& error)
{
    auto db = connection(error);
    if (!db)
        return std::nullopt;
    QSqlQuery query(*db);
    if (!execute(query, QStringLiteral("SELECT id, password_hash FROM accounts WHERE username = ?"), {username})) {
        error = storeError(QStringLiteral("Unable to log in"), query.lastError());
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return Account{query.value(0).toString(), query.value(1).toString().toLatin1()};
}

std::optional<Error> Store::setSession(const QString& userId)
{
    std::optional<Error> error;
    auto db = connection(error);
    if (!db)
        return error;
    QSqlQuery query(*db);
    if (!execute(query, QStringLiteral("INSERT OR REPLACE INTO session (slot, user_id) VALUES (0, ?)"), {userId}))
        return storeError(QStringLiteral("Unable to keep the session"), query.lastError());
    return std::nullopt;
}

void Store::clearSession()
{
    std::optional<Error> error;
    auto db = connection(error);
    if (!db)
        return;
    QSqlQuery query(*db);
    query.exec(QStringLiteral("DELETE FROM session"));
}

std::optional<QString> Store::sessionUsername()
{
    std::optional<Error> error;
    auto db = connection(error);
    if (!db)
        return std::nullopt;
    QSqlQuery query(*db);
    if (!query.exec(QStringLiteral("SELECT a.username FROM session s JOIN accounts a ON a.id = s.user_id")) ||
        !query.next())
        return std::nullopt;
    return query.value(0).toString();
}

}  // namespace backend
