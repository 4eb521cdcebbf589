#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct pg_conn;
struct pg_result;

namespace server {

// One libpq connection, used by one thread at a time. Values travel as bound parameters of the extended
// protocol, never inside the statement's text, so that a failed statement in PostgreSQL's log shows none of them.
class PostgresConnection {
public:
    // What a statement that did not complete reports.
    struct Failure {
        QString message;
        QByteArray sqlState;  // empty when the connection itself failed
        bool connectionLost() const { return sqlState.isEmpty(); }
        // The statement ran past the time-out that the server sets on every connection.
        bool timedOut() const { return sqlState == "57014"; }
    };

    class Result {
    public:
        explicit Result(pg_result* result);
        int rows() const;
        int affected() const;
        QByteArray value(int row, int column) const;
        // The value where the result holds it, for as long as the result lives.
        QByteArrayView view(int row, int column) const;

    private:
        std::shared_ptr<pg_result> m_result;
    };

    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Connects and sets the time-out of each statement.
    static std::unique_ptr<PostgresConnection> open(const QString& options, int statementTimeoutMs,
                                                    Failure& failure);

    bool isOk() const;
    // Runs a statement with $1, $2... bound to the parameters, as text.
    std::optional<Result> exec(const char* statement, const QList<QByteArray>& parameters, Failure& failure);
    // Runs a statement whose rows come one at a time; onRow gives false to stop early, which drops the rest
    // (and the connection, which cannot be used before the rest is read).
    bool stream(const char* statement, const QList<QByteArray>& parameters,
                const std::function<bool(const Result& row)>& onRow, Failure& failure);
    void close();

private:
    explicit PostgresConnection(pg_conn* connection);
    bool send(const char* statement, const QList<QByteArray>& parameters, Failure& failure);
    Failure failureOf(pg_result* result) const;

    pg_conn* m_connection;
};

}  // namespace server
