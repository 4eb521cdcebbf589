/*
 * Checks that every request, whatever its route, gets 401 and code 2 unless it carries the build's
 * application identifier and client key exactly, even when a valid session token comes with it. It
 * then confirms that nothing was stored and that none of the refused sign-ups made an account.
 */
#include "Server/ServerFixture.h"

#include <QCryptographicHash>
#include <QJsonDocument>

using ClientKeyTest = ServerFixture;

TEST_F(ClientKeyTest, RequestsWithoutTheBuildsIdentifierAndKeyAreRefusedAndChangeNothing)
{
    const QByteArray id = TOVRA_APPLICATION_ID;
    const QByteArray key = TOVRA_CLIENT_KEY;
    QByteArray nearKey = key;
    // Changes only the key's last character, to 'B' if it was 'A' and to 'A' otherwise, so the
    // length and everything else still match.
    nearKey[nearKey.size() - 1] = nearKey.back() == 'A' ? 'B' : 'A';
    // The hex SHA-256 of the key, to show that the server wants the key itself and not a digest of
    // it.
    const QByteArray keyHash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    const struct {
        const char* name;
        RawHttpClient::Headers headers;
    } callers[] = {
        {"nothing", {}},
        {"no key", {{"X-Tovra-Application-Id", id}}},
        {"no identifier", {{"X-Tovra-Client-Key", key}}},
        {"one letter off", {{"X-Tovra-Application-Id", id}, {"X-Tovra-Client-Key", nearKey}}},
        {"swapped", {{"X-Tovra-Application-Id", key}, {"X-Tovra-Client-Key", id}}},
        {"the key's hash", {{"X-Tovra-Application-Id", id}, {"X-Tovra-Client-Key", keyHash}}},
        {"a longer key", {{"X-Tovra-Application-Id", id}, {"X-Tovra-Client-Key", key + "0"}}},
    };
    const QByteArray className = uniqueName("Locked").toLatin1();
    const QByteArray username = uniqueNumber().toLatin1();
    const QByteArray values = R"({"values": {"title": "x"}})";
    const QByteArray credentials = R"({"username": ")" + username + R"(", "password": ")" TOVRA_ACCOUNT_PASSWORD R"("})";
    const struct {
        QByteArray method;
        QByteArray path;
        QByteArray body;
    } requests[] = {
        {"POST", "/v1/classes/" + className, values},
        {"POST", "/v1/classes/" + className + "/find", "{}"},
        {"GET", "/v1/classes/" + className + "/abcdefghij", ""},
        {"POST", "/v1/users", credentials},
        {"POST", "/v1/login", credentials},
        {"GET", "/v1/nowhere", ""},
    };
    // Each of the 7 header cases is tried on all 6 requests, including an unknown route, which
    // still gets 401 and code 2 rather than 404.
    for (const auto& caller : callers) {
        for (const auto& request : requests) {
            SCOPED_TRACE(std::string(caller.name) + ": " + request.method.toStdString() + " " + request.path.toStdString());
            // The session does not stand in for the key.
            const auto response = http.send(request.method, request.path, request.body,
                                            caller.headers + RawHttpClient::Headers{{"Authorization", "Bearer " + user.token}});
            EXPECT_EQ(response.status, 401);
            EXPECT_EQ(response.errorCode(), 2);
        }
    }
    EXPECT_TRUE(find(className).isEmpty());
    // Every sign-up above was refused, so logging in with the same credentials finds no account
    // and gets 203.
    const auto login = call("POST", "/v1/login", credentials);
    EXPECT_EQ(login.status, 401);
    EXPECT_EQ(login.errorCode(), 203);
}
