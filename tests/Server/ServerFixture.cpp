#include "Server/ServerFixture.h"

#include <QJsonDocument>
#include <QRandomGenerator>

ServerFixture::ServerFixture()
    : http(QUrl(qEnvironmentVariable("TOVRA_TEST_BACKEND_URL")))
{
}

void ServerFixture::SetUp()
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOVRA_TEST_BACKEND_URL"))
        << "run through scripts/test, which starts the server and sets TOVRA_TEST_BACKEND_URL";
}

RawHttpClient::Headers ServerFixture::clientHeaders()
{
    return {{"X-Tovra-Application-Id", TOVRA_APPLICATION_ID}, {"X-Tovra-Client-Key", TOVRA_CLIENT_KEY}};
}

RawHttpClient::Response ServerFixture::call(const QByteArray& method, const QByteArray& path, const QByteArray& body,
                                            const RawHttpClient::Headers& extraHeaders)
{
    return http.send(method, path, body, clientHeaders() + extraHeaders);
}

RawHttpClient::Response ServerFixture::call(const QByteArray& method, const QByteArray& path,
                                            const QJsonObject& body)
{
    return call(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QString ServerFixture::uniqueName(const QString& prefix)
{
    return prefix + QString::number(QRandomGenerator::global()->generate64(), 36);
}

QString ServerFixture::create(const QString& className, const QJsonObject& values)
{
    const auto response = call("POST", "/v1/classes/" + className.toLatin1(), QJsonObject{{"values", values}});
    EXPECT_EQ(response.status, 201) << response.body.toStdString();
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
