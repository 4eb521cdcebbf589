/*
 * Drives the running server's account endpoints over HTTP: signing up, logging in and out, reading
 * the current user, and how malformed names, wrong passwords, altered tokens, repeated failures
 * and stale sessions are answered. The fixture's call sends requests; the helpers here wrap it for
 * credential posts and for requests that add only an Authorization header. Several tests also read
 * or change the database through sql and send from a second local address, which needs the
 * environment scripts/test prepares, so those tests assert that environment first.
 */
#include "Server/ServerFixture.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTest>
#include <QRegularExpression>

namespace {

class AccountsTest : public ServerFixture {
protected:
    // Posts the username and password as a JSON object; the password defaults to the build's
    // account password, so a bare call signs up or logs in normally.
    RawHttpClient::Response credentials(const QByteArray& path, const QString& username,
                                        const QString& password = TOVRA_ACCOUNT_PASSWORD)
    {
        return call("POST", path, QJsonObject{{"username", username}, {"password", password}});
    }

    // Sends an empty body with the given Authorization value as the extra header, so callers can
    // pass malformed values unchanged.
    RawHttpClient::Response withToken(const QByteArray& method, const QByteArray& path, const QByteArray& authorization)
    {
        return call(method, path, QByteArray(), {{"Authorization", authorization}});
    }

    static QByteArray bearer(const QString& token) { return "Bearer " + token.toLatin1(); }
};

}  // namespace

TEST_F(AccountsTest, SignUpLogInAndLogOutHandOutAndEndTokens)
{
    // uniqueNumber supplies a digits-only name, the only kind of name the server accepts.
    const QString username = uniqueNumber();
    const auto signUp = credentials("/v1/users", username);
    ASSERT_EQ(signUp.status, 201) << signUp.body.toStdString();
    const QString first = signUp.json().value("sessionToken").toString();
    const QString userId = signUp.json().value("userId").toString();
    // A session token is 64 lowercase hex digits, the length the token cases in the next test
    // shorten and lengthen.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(first).hasMatch());
    EXPECT_EQ(signUp.json().value("username").toString(), username);
    EXPECT_FALSE(signUp.body.contains("argon2")) << "no answer holds a password hash";

    // Signing up a name already taken, even with the right password, gets 409 and code 202 instead
    // of a session.
    const auto again = credentials("/v1/users", username);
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

    // A wrong password for a real name and the right password for a name never signed up get the
    // same 401 and code 203.
    for (const auto& [name, password] : {std::pair<QString, QString>{username, "wrongpwd"}, {uniqueNumber(), TOVRA_ACCOUNT_PASSWORD}}) {
        const auto refused = credentials("/v1/login", name, password);
        EXPECT_EQ(refused.status, 401);
        EXPECT_EQ(refused.errorCode(), 203);
        EXPECT_FALSE(refused.json().contains("sessionToken"));
    }

    // Logging out ends only the session it was called with: afterwards that token gets 401 and
    // code 209 both for reading the user and for logging out again, while the second session still
    // works.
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
    const auto signUp = credentials("/v1/users", uniqueNumber());
    ASSERT_EQ(signUp.status, 201);
    const QByteArray token = signUp.json().value("sessionToken").toString().toLatin1();
    QByteArray oneOff = token;
    // Changes only the first hex digit and keeps the length at 64: a leading '0' becomes '1',
    // anything else becomes '0'.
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
    // Each header case is tried on an endpoint that reads and on one that ends a session, and
    // every one gets 401 and code 209; since none of them ended the real session, its token still
    // works at the end.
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

TEST_F(AccountsTest, CredentialsOfTheWrongShapeAndNamesThatAreNotDigitsAreRefused)
{
    // Cases that break the JSON shape or the digits-only rule share code 111, an empty name and an
    // empty password have codes of their own, and a body that is not JSON gets 107, all with
    // status 400 on both paths.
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
        {"a plus sign", R"({"username": "+5551234", "password": "vkqmzrtw"})", 111},
        {"a blank", R"({"username": " 5551234", "password": "vkqmzrtw"})", 111},
        {"letters", R"({"username": "5551234abc", "password": "vkqmzrtw"})", 111},
        {"injection-shaped", R"({"username": "x'; DROP TABLE accounts; --", "password": "vkqmzrtw"})", 111},
        {"digits beyond 32", R"({"username": "555123456789012345678901234567890", "password": "vkqmzrtw"})", 111},
        {"3,000 letters", R"({"username": ")" + QByteArray(3000, 'a') + R"(", "password": "vkqmzrtw"})", 111},
    };
    for (const QByteArray& path : {QByteArray("/v1/users"), QByteArray("/v1/login")}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(path.toStdString() + ": " + c.name);
            const auto refused = call("POST", path, c.body);
            EXPECT_EQ(refused.status, 400);
            EXPECT_EQ(refused.errorCode(), c.code);
        }
    }
    // Log-in applies the same digit rule, so "+5551234" gets 111 here too, not the 203 of an
    // unknown name.
    EXPECT_EQ(credentials("/v1/login", "+5551234").errorCode(), 111) << "and nothing was made of them";
}

TEST_F(AccountsTest, ANumberIsTakenOnlyWithTheBuildsPassword)
{
    const QString number = uniqueNumber();
    // A free number is refused with 401 and code 203 for any password but the build's one,
    // including near misses by one extra letter or by letter case, and no session is handed out.
    for (const QString& password : {QStringLiteral("mine"), QStringLiteral(TOVRA_ACCOUNT_PASSWORD) + "x", QStringLiteral("VKQMZRTW")}) {
        SCOPED_TRACE(password.toStdString());
        const auto taken = credentials("/v1/users", number, password);
        EXPECT_EQ(taken.status, 401);
        EXPECT_EQ(taken.errorCode(), 203);
        EXPECT_FALSE(taken.json().contains("sessionToken"));
    }
    // The number is still free for its owner, who alone logs in.
    ASSERT_EQ(credentials("/v1/users", number).status, 201);
    // The account was created with the build's password, so "mine" fails and the default succeeds.
    EXPECT_EQ(credentials("/v1/login", number, "mine").status, 401);
    EXPECT_EQ(credentials("/v1/login", number).status, 200);
}

TEST_F(AccountsTest, FailedLogInsSlowDownTheirAddressAndNeverTheRightLogInFromElsewhere)
{
    // The test binds a second client to an address of its own and queries the database, which
    // works only in the environment scripts/test prepares.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOVRA_TEST_DATABASE_OPTIONS")) << "run through scripts/test";
    RawHttpClient stranger(QUrl(qEnvironmentVariable("TOVRA_TEST_BACKEND_URL")));
    // The stranger sends from its own local address, so failures are counted against that address
    // and the fixture's client is left unaffected.
    const QString address = strangerAddress();
    stranger.setLocalAddress(QHostAddress(address));
    // Logs in as the fixture's user from the given client with whatever password is passed.
    const auto from = [&](RawHttpClient& client, const QString& password) {
        return client.send("POST", "/v1/login",
                           QJsonDocument(QJsonObject{{"username", user.username}, {"password", password}})
                               .toJson(QJsonDocument::Compact),
                           clientHeaders());
    };
    const QString failures = "SELECT failures FROM login_failures WHERE address = '" + address + "'";
    // A hundred wrong passwords are each still checked and refused normally, and each one is
    // counted for the address.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(from(stranger, "wrong").errorCode(), 203);
    EXPECT_EQ(sql(failures), "100");
    EXPECT_EQ(from(stranger, "wrong").errorCode(), 203) << "the first try past the allowance is checked";

    const QString sessions = "SELECT count(*) FROM sessions WHERE user_id = '" + user.userId + "'";
    const QByteArray sessionsBefore = sql(sessions);
    // With 101 failures on record, even the right password from that address gets 503 and code
    // 155, no session is opened and the count stays at 101.
    const auto slowed = from(stranger, TOVRA_ACCOUNT_PASSWORD);
    EXPECT_EQ(slowed.status, 503);
    EXPECT_EQ(slowed.errorCode(), 155);
    EXPECT_FALSE(slowed.json().contains("sessionToken"));
    EXPECT_EQ(sql(sessions), sessionsBefore) << "a refused try opens nothing";
    EXPECT_EQ(sql(failures), "101") << "nor counts";

    // The same account logs in at once from the fixture's client, so the slowdown follows the
    // address, not the account.
    EXPECT_EQ(credentials("/v1/login", user.username).status, 200) << "the owner logs in from elsewhere";
    int status = 0;
    // Retries the right password from the stranger for up to 20 seconds until the answer is no
    // longer 503; the last answer must then be 200.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (status = from(stranger, TOVRA_ACCOUNT_PASSWORD).status) != 503; }, 20000));
    EXPECT_EQ(status, 200) << "the address is slowed, not locked out";
}

TEST_F(AccountsTest, ASignUpWithAnotherPasswordAnswersAsForAFreeNameAndCounts)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOVRA_TEST_DATABASE_OPTIONS")) << "run through scripts/test";
    RawHttpClient stranger(QUrl(qEnvironmentVariable("TOVRA_TEST_BACKEND_URL")));
    const QString address = strangerAddress();
    stranger.setLocalAddress(QHostAddress(address));
    const auto signUpAs = [&](const QString& username, const QString& password) {
        return stranger.send("POST", "/v1/users",
                             QJsonDocument(QJsonObject{{"username", username}, {"password", password}})
                                 .toJson(QJsonDocument::Compact),
                             clientHeaders());
    };
    // A wrong-password sign-up for a taken name and one for a free name get byte-identical
    // refusals, and each counts as a failure for the address, making 2.
    const auto taken = signUpAs(user.username, "mine");
    const auto free = signUpAs(uniqueNumber(), "mine");
    EXPECT_EQ(taken.status, 401);
    EXPECT_EQ(taken.errorCode(), 203);
    EXPECT_EQ(taken.body, free.body) << "nothing tells a taken name from a free one";
    EXPECT_EQ(sql("SELECT failures FROM login_failures WHERE address = '" + address + "'"), "2");

    const QString accounts = "SELECT count(*) FROM accounts WHERE username = '" + user.username + "'";
    // With the build's password a taken name gets 409 and code 202 instead; no second account is
    // made and the failure count stays at 2.
    const auto again = signUpAs(user.username, TOVRA_ACCOUNT_PASSWORD);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.errorCode(), 202);
    EXPECT_FALSE(again.json().contains("sessionToken"));
    EXPECT_EQ(sql(accounts), "1");
    EXPECT_EQ(sql("SELECT failures FROM login_failures WHERE address = '" + address + "'"), "2")
        << "a taken name with the build's password is no failure";
}

TEST_F(AccountsTest, ASessionUnusedForItsLifetimeEndsAndGoesAtTheNextLogIn)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOVRA_TEST_DATABASE_OPTIONS")) << "run through scripts/test";
    // A second session for the fixture's user, which stays in use while the first one is aged.
    const auto logIn = credentials("/v1/login", user.username);
    ASSERT_EQ(logIn.status, 200);
    const QByteArray kept = logIn.json().value("sessionToken").toString().toLatin1();
    // Sessions are looked up by the hex SHA-256 of their token, so the fixture's token is hashed
    // the same way to find its row.
    const QString hash = QCryptographicHash::hash(user.token, QCryptographicHash::Sha256).toHex();
    // Sets the session's last use 31 days back; the result text "UPDATE 1" confirms exactly one
    // row changed.
    EXPECT_EQ(sql("UPDATE sessions SET used_at = now() - interval '31 days' WHERE token_hash = '" + hash + "'"), "UPDATE 1");

    // The aged token is refused with 401 and code 209 both on the account endpoint and on an
    // object find.
    for (const auto& [method, path] : {std::pair<QByteArray, QByteArray>{"GET", "/v1/users/me"}, {"POST", "/v1/classes/Meeting/find"}}) {
        const auto ended = withToken(method, path, bearer(user.token));
        EXPECT_EQ(ended.status, 401);
        EXPECT_EQ(ended.errorCode(), 209);
    }
    EXPECT_EQ(withToken("GET", "/v1/users/me", bearer(kept)).status, 200) << "a session in use goes on";
    // The next log-in removes the expired session, leaving no row with its hash.
    ASSERT_EQ(credentials("/v1/login", user.username).status, 200);
    EXPECT_EQ(sql("SELECT count(*) FROM sessions WHERE token_hash = '" + hash + "'"), "0");
}
