#pragma once

#include "Platform/Backend/SqliteStatement.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

// One open SQLite database file, with its statements prepared once and reused. Belongs to one thread.
class SqliteConnection {
public:
    // Opens the file, creating it when missing; nothing, and the engine's reason and code, when it cannot.
    static std::unique_ptr<SqliteConnection> open(const QString& path, SqliteStatement::Failure& failure);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // The statement of this text, prepared on first use; a run of a statement that fails to prepare fails.
    // A statement must not be run again while a run of it is still stepping.
    SqliteStatement statement(const QByteArray& sql);
    // Runs statements that take no values and give no rows (pragmas, schema, transactions).
    bool execute(const char* sql);
    // The engine's message and result code (extended) for the last failure of a statement or of execute, kept
    // apart from the engine's own, which a reset of another statement clears.
    QString lastError() const;
    int lastErrorCode() const;
    // Whether the file can only be read (its permissions, or the file system).
    bool isReadOnly() const;
    // Ends what another thread runs on this connection as soon as the engine can; the one call that may come
    // from any thread, while the connection is open.
    void interrupt();

private:
    explicit SqliteConnection(sqlite3* db);

    void recordFailure();

    sqlite3* m_db;
    QHash<QByteArray, sqlite3_stmt*> m_statements;
    SqliteStatement::Failure m_lastFailure;
};

}  // namespace backend
