/*
 * Opens one SQLite file and keeps one prepared statement per SQL text, which each later
 * SqliteStatement run borrows. Failures of preparing, of execute and of any step all go into one
 * shared Failure record, which lastError and lastErrorCode read. The connection owns every cached
 * statement and finalizes them all before it closes the database.
 */
#include "Platform/Backend/SqliteConnection.h"

#include <sqlite3.h>

namespace backend {

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path, SqliteStatement::Failure& failure)
{
    sqlite3* db = nullptr;
    // NOMUTEX leaves SQLite without its own locking on this handle, which is why the connection
    // belongs to one thread.
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        // A failed open may still hand back a handle, and its message is then the more precise
        // one; otherwise the code's generic text is used. The handle is closed either way.
        failure = {QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(result)),
                   db ? sqlite3_extended_errcode(db) : result};
        sqlite3_close(db);
        return nullptr;
    }
    // Extended codes let callers tell a unique-constraint failure apart from other constraint
    // failures, as Store::insertAccount does.
    sqlite3_extended_result_codes(db, 1);
    // A file locked by another connection or process is waited on for up to five seconds before a
    // call fails as busy.
    sqlite3_busy_timeout(db, 5000);
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(db));
}

SqliteConnection::SqliteConnection(sqlite3* db)
    : m_db(db)
{
}

SqliteConnection::~SqliteConnection()
{
    // Every cached statement has to be finalized first, or closing would leave the database open.
    for (sqlite3_stmt* statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

SqliteStatement SqliteConnection::statement(const QByteArray& sql)
{
    auto it = m_statements.constFind(sql);
    if (it != m_statements.cend())
        return SqliteStatement(*it, &m_lastFailure);
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &prepared, nullptr)
        != SQLITE_OK) {
        // The failure is recorded now; the null statement returned then fails on its first step
        // without being touched.
        recordFailure();
        sqlite3_finalize(prepared);
        return SqliteStatement(nullptr, &m_lastFailure);
    }
    m_statements.insert(sql, prepared);
    return SqliteStatement(prepared, &m_lastFailure);
}

bool SqliteConnection::execute(const char* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    recordFailure();
    return false;
}

QString SqliteConnection::lastError() const
{
    return m_lastFailure.message;
}

int SqliteConnection::lastErrorCode() const
{
    return m_lastFailure.code;
}

void SqliteConnection::recordFailure()
{
    m_lastFailure = {QString::fromUtf8(sqlite3_errmsg(m_db)), sqlite3_extended_errcode(m_db)};
}

bool SqliteConnection::isReadOnly() const
{
    return sqlite3_db_readonly(m_db, "main") == 1;
}

void SqliteConnection::interrupt()
{
    sqlite3_interrupt(m_db);
}

}  // namespace backend
