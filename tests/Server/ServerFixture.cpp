/*
 * Implements the fixture's requests against the server whose URL scripts/test puts in the
 * environment. SetUp signs up a fresh user, and call adds that user's bearer session to every
 * request unless the caller supplies an Authorization of its own. create, find and texts wrap the
 * object endpoints and check their status with EXPECT, so a failure is recorded and the test goes
 * on with whatever the response held. sql runs psql on the test database, and the random helpers
 * give names and addresses that tests running at once do not share.
 */
#include "Server/ServerFixture.h"

#include <QDir>
#include <QHostAddress>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>

// An unset variable gives an empty URL here; SetUp then fails the test before any request is sent.
ServerFixture::ServerFixture()
    : http(QUrl(qEnvironmentVariable("TOVRA_TEST_BACKEND_URL")))
{
}

void ServerFixture::SetUp()
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOVRA_TEST_BACKEND_URL"))
        << "run through scripts/test, which starts the server and sets TOVRA_TEST_BACKEND_URL";
    // Must come before any call(), which sends user.headers().
    user = signUp();
    ASSERT_FALSE(user.token.isEmpty());
}

RawHttpClient::Headers ServerFixture::Account::headers() const
{
    return clientHeaders() + RawHttpClient::Headers{{"Authorization", "Bearer " + token}};
}

ServerFixture::Account ServerFixture::signUp()
{
    // Digits only, from uniqueNumber. If the status is not 201, the failure is recorded and an
    // account with empty fields is returned, which SetUp's empty-token check then stops.
    const QString username = uniqueNumber();
    const auto response = http.send("POST", "/v1/users",
                                    QJsonDocument(QJsonObject{{"username", username}, {"password", TOVRA_ACCOUNT_PASSWORD}})
                                        .toJson(QJsonDocument::Compact),
                                    clientHeaders());
    EXPECT_EQ(response.status, 201) << response.body.toStdString();
    return {response.json().value("userId").toString(), username,
            response.json().value("sessionToken").toString().toLatin1()};
}

RawHttpClient::Response ServerFixture::callAs(const Account& account, const QByteArray& method, const QByteArray& path,
                                              const QJsonObject& body)
{
    // An empty body is sent as no body at all, except with POST, where it goes as "{}".
    return http.send(method, path, body.isEmpty() && method != "POST" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact),
                     account.headers());
}

RawHttpClient::Headers ServerFixture::clientHeaders()
{
    return {{"X-Tovra-Application-Id", TOVRA_APPLICATION_ID}, {"X-Tovra-Client-Key", TOVRA_CLIENT_KEY}};
}

RawHttpClient::Response ServerFixture::call(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                                            const RawHttpClient::Headers& extraHeaders)
{
    // The check is case-insensitive. When the extras carry an Authorization, such as another
    // account's session, the test user's session is left out and only the client headers go with
    // it.
    const bool ownAuthorization = std::any_of(extraHeaders.begin(), extraHeaders.end(), [](const auto& header) {
        return header.first.compare("Authorization", Qt::CaseInsensitive) == 0;
    });
    // The extras are appended after the base headers.
    return http.send(method, path, body, (ownAuthorization ? clientHeaders() : user.headers()) + extraHeaders);
}

RawHttpClient::Response ServerFixture::call(const QByteArray& method, const QByteArray& path,
                                            const QJsonObject& body)
{
    // Unlike callAs, an empty object is always serialised, so find with no body sends "{}".
    return call(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QByteArray ServerFixture::sql(const QString& statement)
{
    // psql is taken from the last directory by name under /usr/lib/postgresql.
    const QStringList programs = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QProcess psql;
    psql.start("/usr/lib/postgresql/" + programs.value(programs.size() - 1) + "/bin/psql",
               {qEnvironmentVariable("TOVRA_TEST_DATABASE_OPTIONS"), "-tAc", statement});
    EXPECT_TRUE(psql.waitForFinished(30000));
    EXPECT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();
    return psql.readAllStandardOutput().trimmed();
}

QString ServerFixture::strangerAddress()
{
    const quint32 host = QRandomGenerator::global()->bounded(0x10000u, 0xFFFFFFu);
    return QHostAddress((127u << 24) | host).toString();
}

QString ServerFixture::uniqueName(const QString& prefix)
{
    // A random 64-bit number in base 36 follows the prefix.
    return prefix + QString::number(QRandomGenerator::global()->generate64(), 36);
}

QString ServerFixture::uniqueNumber()
{
    // "555" followed by a random number below 10^15, padded with zeros to 15 digits, so always 18
    // digits.
    return QStringLiteral("555%1").arg(QRandomGenerator::global()->bounded(Q_INT64_C(1'000'000'000'000'000)), 15, 10, QLatin1Char('0'));
}

QString ServerFixture::create(const QString& className, const QJsonObject& values)
{
    const auto response = call("POST", "/v1/classes/" + className.toLatin1(), QJsonObject{{"values", values}});
    EXPECT_EQ(response.status, 201) << response.body.toStdString();
    // Gives an empty string when the answer holds no objectId.
    return response.json().value("objectId").toString();
}

QJsonArray ServerFixture::find(const QString& className, const QJsonObject& body)
{
    const auto response = call("POST", "/v1/classes/" + className.toLatin1() + "/find", body);
    EXPECT_EQ(response.status, 200) << response.body.toStdString();
    return response.json().value("results").toArray();
}

QStringList ServerFixture::texts(const QString& className, const QJsonObject& body, const QString& key)
{
    QStringList result;
    for (const QJsonValue& object : find(className, body))
        result << object.toObject().value("values").toObject().value(key).toString();
    return result;
}
