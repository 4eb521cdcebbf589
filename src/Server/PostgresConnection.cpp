/*
 * Wraps one libpq connection. open connects and sets the statement time-out through exec. exec
 * runs one statement with its parameters bound as text, then gives a Result or fills a Failure.
 * stream sends a statement in single-row mode and hands each row to a callback. Result shares
 * ownership of its libpq result and frees it with PQclear when the last copy goes; close finishes
 * m_connection and sets it to null, after which isOk is false.
 */
#include "Server/PostgresConnection.h"

#include <libpq-fe.h>

#include <vector>

namespace server {

namespace {

struct Parameters {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
};

// Each entry points into a QByteArray's data without copying, so the parameter list must outlive
// the call that uses them; format 0 sends each value as text.
Parameters bound(const QList<QByteArray>& parameters)
{
    Parameters p;
    for (const QByteArray& parameter : parameters) {
        p.values.push_back(parameter.constData());
        p.lengths.push_back(int(parameter.size()));
        p.formats.push_back(0);
    }
    return p;
}

}  // namespace

PostgresConnection::Result::Result(pg_result* result)
    : m_result(result, PQclear)
{
}

int PostgresConnection::Result::rows() const
{
    return PQntuples(m_result.get());
}

int PostgresConnection::Result::affected() const
{
    // PQcmdTuples gives the count as text, empty for commands that report none, which toInt turns
    // into 0.
    return QByteArray(PQcmdTuples(m_result.get())).toInt();
}

QByteArray PostgresConnection::Result::value(int row, int column) const
{
    return view(row, column).toByteArray();
}

QByteArrayView PostgresConnection::Result::view(int row, int column) const
{
    return QByteArrayView(PQgetvalue(m_result.get(), row, column), PQgetlength(m_result.get(), row, column));
}

PostgresConnection::PostgresConnection(pg_conn* connection)
    : m_connection(connection)
{
}

PostgresConnection::~PostgresConnection()
{
    close();
}

std::unique_ptr<PostgresConnection> PostgresConnection::open(const QString& options, int statementTimeoutMs,
                                                             Failure& failure)
{
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection(PQconnectdb(options.toUtf8().constData())));
    if (!connection->isOk()) {
        // The message is read before returning; the unique_ptr's destructor then finishes the
        // failed connection.
        failure = {QString::fromUtf8(PQerrorMessage(connection->m_connection)).trimmed(), QByteArray()};
        return nullptr;
    }
    // The time-out is written into the statement's text because SET accepts no bound parameters.
    const QByteArray timeout = "SET statement_timeout = " + QByteArray::number(statementTimeoutMs);
    if (!connection->exec(timeout.constData(), {}, failure))
        return nullptr;
    return connection;
}

bool PostgresConnection::isOk() const
{
    return m_connection && PQstatus(m_connection) == CONNECTION_OK;
}

PostgresConnection::Failure PostgresConnection::failureOf(pg_result* result) const
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // The primary message only: the detail of some errors quotes the values.
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // The SQL state is kept only while the connection is still OK, so a broken connection gives an
    // empty state and connectionLost holds.
    return Failure{QString::fromUtf8(primary ? primary : PQerrorMessage(m_connection)).trimmed(),
                   isOk() && state ? QByteArray(state) : QByteArray()};
}

std::optional<PostgresConnection::Result> PostgresConnection::exec(const char* statement,
                                                                   const QList<QByteArray>& parameters,
                                                                   Failure& failure)
{
    const Parameters p = bound(parameters);
    // Null types let the server infer each parameter's type; the final 0 asks for text results.
    pg_result* result = PQexecParams(m_connection, statement, int(parameters.size()), nullptr, p.values.data(),
                                     p.lengths.data(), p.formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return Result(result);
    failure = failureOf(result);
    PQclear(result);
    return std::nullopt;
}

bool PostgresConnection::send(const char* statement, const QList<QByteArray>& parameters, Failure& failure)
{
    const Parameters p = bound(parameters);
    // Single-row mode must be set right after sending, before any result is read; a failure here
    // has no result, so the connection's message is used.
    if (PQsendQueryParams(m_connection, statement, int(parameters.size()), nullptr, p.values.data(), p.lengths.data(),
                          p.formats.data(), 0) &&
        PQsetSingleRowMode(m_connection))
        return true;
    failure = failureOf(nullptr);
    return false;
}

bool PostgresConnection::stream(const char* statement, const QList<QByteArray>& parameters,
                                const std::function<bool(const Result& row)>& onRow, Failure& failure)
{
    if (!send(statement, parameters, failure))
        return false;
    bool succeeded = true;
    // PQgetResult is called until it gives null, because the connection cannot take another
    // statement before that.
    while (pg_result* result = PQgetResult(m_connection)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE) {
            if (!onRow(Result(result))) {
                // Stopping early drops the unread rows by closing the connection, and still counts
                // as success.
                close();
                return true;
            }
            continue;
        }
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            // An error result does not end the loop, so the rest is still read; a later error
            // replaces an earlier one.
            failure = failureOf(result);
            succeeded = false;
        }
        PQclear(result);
    }
    return succeeded;
}

void PostgresConnection::close()
{
    if (m_connection)
        PQfinish(m_connection);
    m_connection = nullptr;
}

}  // namespace server
