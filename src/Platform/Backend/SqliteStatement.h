#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3_stmt;

namespace backend {

// One run of a prepared statement that its connection keeps for reuse: values bind in order from the first
// parameter, and the statement is reset and cleared when the run goes. Texts pass as exact UTF-8.
class SqliteStatement {
public:
    enum class Type { Null, Integer, Real, Text, Blob };
    // The engine's message and result code of a failure, as the connection keeps the last one.
    struct Failure {
        QString message;
        int code = 0;
    };

    // A null statement (it failed to prepare) fails on the first step. A failure of a step is written to
    // lastFailure, which must outlive the run.
    SqliteStatement(sqlite3_stmt* statement, Failure* lastFailure);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(const QString& text);
    SqliteStatement& bindText(const QByteArray& utf8);
    SqliteStatement& bind(qint64 number);
    SqliteStatement& bind(double number);
    SqliteStatement& bindBlob(const QByteArray& bytes);
    SqliteStatement& bindNull();

    // Steps to the next row: true while there is one. A failure ends the rows and shows in failed().
    bool next();
    // Steps through to the end; true when it got there without a failure.
    bool run();
    bool failed() const;
    // The engine's result code of the failure (extended), 0 without one.
    int errorCode() const;

    QString text(int column) const;
    QByteArray blob(int column) const;
    // The same bytes without a copy, valid until the statement steps again or is reset.
    QByteArray blobInPlace(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    Type type(int column) const;

private:
    sqlite3_stmt* m_statement;
    Failure* m_lastFailure;
    int m_parameter = 0;
    int m_errorCode = 0;
};

}  // namespace backend
