/*
 * Wraps one borrowed run of a connection's cached statement: binds fill parameters 1, 2, 3… in
 * call order, next and run step it, and the column readers read the current row. A failed step
 * keeps its code here and writes the message and code into the connection's shared failure record;
 * once a run has failed, it never steps again. The destructor resets the statement and clears its
 * bindings, so the next borrower starts a fresh run with no leftover values.
 */
#include "Platform/Backend/SqliteStatement.h"

#include "Platform/Backend/Utf8.h"

#include <sqlite3.h>

namespace backend {

SqliteStatement::SqliteStatement(sqlite3_stmt* statement, Failure* lastFailure)
    : m_statement(statement)
    , m_lastFailure(lastFailure)
{
    if (!m_statement)
        m_errorCode = SQLITE_ERROR;
}

SqliteStatement::~SqliteStatement()
{
    if (!m_statement)
        return;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

SqliteStatement& SqliteStatement::bind(const QString& text)
{
    return bindText(Utf8::encode(text));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary encoded array may go as soon as the
// call returns.
SqliteStatement& SqliteStatement::bindText(const QByteArray& utf8)
{
    // Never a null pointer: an empty text stays a text.
    if (m_statement)
        sqlite3_bind_text64(m_statement, ++m_parameter, utf8.constData(), sqlite3_uint64(utf8.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

// Parameters count from 1, hence the increment before each bind.
SqliteStatement& SqliteStatement::bind(qint64 number)
{
    if (m_statement)
        sqlite3_bind_int64(m_statement, ++m_parameter, number);
    return *this;
}

SqliteStatement& SqliteStatement::bind(double number)
{
    if (m_statement)
        sqlite3_bind_double(m_statement, ++m_parameter, number);
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(const QByteArray& bytes)
{
    if (m_statement)
        sqlite3_bind_blob64(m_statement, ++m_parameter, bytes.constData(), sqlite3_uint64(bytes.size()),
                            SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::bindNull()
{
    if (m_statement)
        sqlite3_bind_null(m_statement, ++m_parameter);
    return *this;
}

bool SqliteStatement::next()
{
    if (m_errorCode)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // SQLITE_DONE ends the rows without a failure; any other result is a failure, read as an
    // extended code from the statement's connection.
    if (result != SQLITE_DONE) {
        sqlite3* db = sqlite3_db_handle(m_statement);
        m_errorCode = sqlite3_extended_errcode(db);
        *m_lastFailure = {QString::fromUtf8(sqlite3_errmsg(db)), m_errorCode};
    }
    return false;
}

bool SqliteStatement::run()
{
    while (next()) {
    }
    return !m_errorCode;
}

bool SqliteStatement::failed() const
{
    return m_errorCode != 0;
}

int SqliteStatement::errorCode() const
{
    return m_errorCode;
}

QString SqliteStatement::text(int column) const
{
    // A NULL column gives a null pointer, which reads as an empty text. The text is fetched before
    // its byte count, the order SQLite needs when it converts a value to text.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return Utf8::decode(bytes ? bytes : "", sqlite3_column_bytes(m_statement, column));
}

QByteArray SqliteStatement::blob(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    // A NULL or empty blob gives a null pointer with 0 bytes, which makes an empty array.
    return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
}

QByteArray SqliteStatement::blobInPlace(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    return QByteArray::fromRawData(bytes, sqlite3_column_bytes(m_statement, column));
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

SqliteStatement::Type SqliteStatement::type(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_TEXT:
        return Type::Text;
    case SQLITE_BLOB:
        return Type::Blob;
    default:
        // SQLITE_NULL lands here.
        return Type::Null;
    }
}

}  // namespace backend
