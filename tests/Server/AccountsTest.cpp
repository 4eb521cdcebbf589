#include "Server/ServerFixture.h"

#include <QRegularExpression>

namespace {

class AccountsTest : public ServerFixture {
protected:
    RawHttpClient::Response credentials(const QByteArray& path, const QString& username,
                                        const QString& password = TOVRA_ACCOUNT_PASSWORD)
    {
        return call("POST", path, QJsonObject{{"username", username}, {"password", password}});
    }

    RawHttpClient::Response withToken(const QByteArray& method, const QByteArray& path, const QByteArray& authorization)
    {
        return call(method, path, QByteArray(), {{"Authorization", authorization}});
    }

    static QByteArray bearer(const QString& token) { return "Bearer " + token.toLatin1(); }
};

}  // namespace

TEST_F(AccountsTest, SignUpLogInAndLogOutHandOutAndEndTokens)
{
    const QString username = uniqueName("555");
    const auto signUp = credentials("/v1/users", username);
    ASSERT_EQ(signUp.status, 201) << signUp.body.toStdString();
    const QString first = signUp.json().value("sessionToken").toString();
    const QString userId = signUp.json().value("userId").toString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(first).hasMatch());
    EXPECT_EQ(signUp.json().value("username").toString(), username);
    EXPECT_FALSE(signUp.body.contains("argon2")) << "no answer holds a password hash";

    const auto again = credentials("/v1/users", username, "other");
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.errorCode(), 202);

    const auto me = withToken("GET", "/v1/users/me", bearer(first));
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json(), (QJsonObject{{"userId", userId}, {"username", username}}));

    const auto logIn = credentials("/v1/login", username);
    ASSERT_EQ(logIn.status, 200);
    const QString second = logIn.json().value("sessionToken").toString();
    EXPECT_NE(second, first);
    EXPECT_EQ(logIn.json().value("userId").toString(), userId);
    EXPECT_FALSE(logIn.body.contains("argon2"));

    for (const auto& [name, password] : {std::pair<QString, QString>{username, "wrongpwd"}, {uniqueName("556"), TOVRA_ACCOUNT_PASSWORD}}) {
        const auto refused = credentials("/v1/login", name, password);
        EXPECT_EQ(refused.status, 401);
        EXPECT_EQ(refused.errorCode(), 203);
        EXPECT_FALSE(refused.json().contains("sessionToken"));
    }

    EXPECT_EQ(withToken("POST", "/v1/logout", bearer(first)).status, 200);
    for (const QByteArray& method : {QByteArray("GET"), QByteArray("POST")}) {
        const auto ended = withToken(method, method == "GET" ? "/v1/users/me" : "/v1/logout", bearer(first));
        EXPECT_EQ(ended.status, 401);
        EXPECT_EQ(ended.errorCode(), 209);
    }
    EXPECT_EQ(withToken("GET", "/v1/users/me", bearer(second)).status, 200) << "another session goes on";
}

TEST_F(AccountsTest, StolenLookingTokensAreRefusedAndEndNothing)
{
    const auto signUp = credentials("/v1/users", uniqueName("555"));
    ASSERT_EQ(signUp.status, 201);
    const QByteArray token = signUp.json().value("sessionToken").toString().toLatin1();
    QByteArray oneOff = token;
    oneOff[0] = oneOff[0] == '0' ? '1' : '0';
    const struct {
        const char* name;
        QByteArray authorization;
    } cases[] = {
        {"none", ""},
        {"all zeros", "Bearer " + QByteArray(64, '0')},
        {"one digit off", "Bearer " + oneOff},
        {"in capitals", "Bearer " + token.toUpper()},
        {"longer", "Bearer " + token + "00"},
        {"shorter", "Bearer " + token.left(32)},
        {"without the scheme", token},
        {"another scheme", "Basic " + token},
        {"injection-shaped", "Bearer ' OR '1'='1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QByteArray& path : {QByteArray("/v1/users/me"), QByteArray("/v1/logout")}) {
            const auto refused = withToken(path.endsWith("me") ? "GET" : "POST", path, c.authorization);
            EXPECT_EQ(refused.status, 401);
            EXPECT_EQ(refused.errorCode(), 209);
        }
    }
    EXPECT_EQ(withToken("GET", "/v1/users/me", "Bearer " + token).status, 200);
}

TEST_F(AccountsTest, CredentialsOfTheWrongShapeAreRefusedAndOddNamesAreKeptAsTheyAre)
{
    const struct {
        const char* name;
        QByteArray body;
        int code;
    } cases[] = {
        {"number as name", R"({"username": 5551234, "password": "pw"})", 111},
        {"no password", R"({"username": "5551234"})", 111},
        {"empty name", R"({"username": "", "password": "pw"})", 200},
        {"empty password", R"({"username": "5551234", "password": ""})", 201},
        {"U+0000 in the name", R"({"username": "555\u00001234", "password": "pw"})", 111},
        {"not JSON", "username=5551234", 107},
    };
    for (const QByteArray& path : {QByteArray("/v1/users"), QByteArray("/v1/login")}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(path.toStdString() + ": " + c.name);
            const auto refused = call("POST", path, c.body);
            EXPECT_EQ(refused.status, 400);
            EXPECT_EQ(refused.errorCode(), c.code);
        }
    }

    const QString injection = uniqueName("x'; DROP TABLE accounts; --");
    EXPECT_EQ(credentials("/v1/users", injection).status, 201);
    const auto logIn = credentials("/v1/login", injection);
    EXPECT_EQ(logIn.status, 200);
    EXPECT_EQ(logIn.json().value("username").toString(), injection);
}
