#pragma once

#include "Support/RawHttpClient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Tests against the tovra-server that scripts/test starts (its address in TOVRA_TEST_BACKEND_URL). The store is
// shared with other tests running at once, so every test works in classes and user names of its own. Each test
// has a user of its own, signed up before it starts, whose session its object requests carry.
class ServerFixture : public ::testing::Test {
public:
    // Runs a statement on the test database (scripts/test gives its options) and gives what it prints.
    static QByteArray sql(const QString& statement);
    // A loopback address other than 127.0.0.1 that no other test calls from, whose failed log-ins are its own.
    static QString strangerAddress();

protected:
    ServerFixture();
    void SetUp() override;

    // The build's application identifier and client key, as every client sends them.
    static RawHttpClient::Headers clientHeaders();
    struct Account {
        QString userId;
        QString username;
        QByteArray token;
        // The build's headers with this session.
        RawHttpClient::Headers headers() const;
    };
    // Signs up a new user with the build's password.
    Account signUp();

    // A request with the build's headers and the test user's session (unless the others given hold an
    // Authorization of their own); the body is sent as it stands.
    RawHttpClient::Response call(const QByteArray& method, const QByteArray& path, const QByteArray& body = QByteArray(),
                                 const RawHttpClient::Headers& extraHeaders = {});
    RawHttpClient::Response call(const QByteArray& method, const QByteArray& path, const QJsonObject& body);

    // A request as this user.
    RawHttpClient::Response callAs(const Account& account, const QByteArray& method, const QByteArray& path,
                                   const QJsonObject& body);

    // A class name no other test uses.
    static QString uniqueName(const QString& prefix);
    // A user name (digits) no other test uses.
    static QString uniqueNumber();
    // Creates an object with the values (wire form) and gives its identifier.
    QString create(const QString& className, const QJsonObject& values);
    // The results of a find with this body, in order.
    QJsonArray find(const QString& className, const QJsonObject& body = {});
    // The value under key of each result of the find.
    QStringList texts(const QString& className, const QJsonObject& body, const QString& key);

    RawHttpClient http;
    Account user;
};
