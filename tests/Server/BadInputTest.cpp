/*
 * Sends a wide range of malformed, oversized and misdirected requests to the object endpoints and
 * checks that each gets its expected status, error code and a non-empty message, and that the
 * class then holds only its one canary object, unchanged. Two more tests probe the body-size limit
 * from both sides, one of them with a body announced far larger than what is sent. A last test
 * checks that the server goes on storing and finding after callers hang up before their answers.
 */
#include "Server/ServerFixture.h"

#include <QJsonDocument>

using BadInputTest = ServerFixture;

TEST_F(BadInputTest, IsRefusedWithAClearErrorAndLeavesTheStoreAsItWas)
{
    // A class name of its own, so the final find sees only what this test stored.
    const QByteArray className = uniqueName("Guarded").toLatin1();
    // The canary is the one object that should exist at the end; two cases also try to replace it
    // with bad values.
    const QJsonObject canaryValues{{"title", "canary"}, {"when", QJsonObject{{"date", 1800000000000.0}}}};
    const QByteArray canary = create(className, canaryValues).toLatin1();
    const QByteArray objects = "/v1/classes/" + className;
    const QByteArray findPath = objects + "/find";
    // A find with 17 identical equality constraints, which the "17 constraints" case expects to be
    // refused with 102.
    QByteArray manyConstraints = "{\"where\": [";
    for (int i = 0; i < 17; ++i)
        manyConstraints += QByteArray(i ? "," : "") + R"({"key": "title", "op": "eq", "value": "x"})";
    manyConstraints += "]}";
    // Makes a JSON array of the strings "0", "1", … up to the given count, used for lists of
    // 1,001, 500 and 101 elements.
    const auto list = [](int elements) {
        QJsonArray array;
        for (int i = 0; i < elements; ++i)
            array.append(QString::number(i));
        return array;
    };
    const auto json = [](const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); };
    const QByteArray longList = json({{"values", QJsonObject{{"attendees", list(1001)}}}});
    // Two lists of 500 inside one list: the case counts 1,002 elements, the 1,000 strings plus the
    // two inner lists.
    const QByteArray longNestedList = json({{"values", QJsonObject{{"points", QJsonArray{list(500), list(500)}}}}});
    const QByteArray longConstraint =
        json({{"where", QJsonArray{QJsonObject{{"key", "attendees"}, {"op", "all"}, {"value", list(101)}}}}});

    // Codes follow what fails: 107 for a body that is not a JSON object or not valid UTF-8, 111
    // for values of the wrong kind or size, 105 for bad key names, 103 for bad class names,
    // including a percent-encoded slash taken as part of the name, 102 for unknown ops or too many
    // constraints, 101 for unknown objects, 413 with 130 for a body over 1 MB, and 404 for unknown
    // routes or methods.
    const struct {
        const char* name;
        QByteArray method;
        QByteArray path;
        QByteArray body;
        int status;
        int code;
    } cases[] = {
        {"malformed JSON", "POST", objects, R"({"values": {)", 400, 107},
        {"not an object", "POST", objects, "[1]", 400, 107},
        {"empty body", "POST", objects, "", 400, 107},
        {"invalid UTF-8", "POST", objects, "{\"values\": {\"t\": \"a\xff\"}}", 400, 107},
        {"overlong UTF-8", "POST", objects, "{\"values\": {\"t\": \"\xc0\xaf\"}}", 400, 107},
        {"no values", "POST", objects, "{}", 400, 111},
        {"values not an object", "POST", objects, R"({"values": [1]})", 400, 111},
        {"bare number", "POST", objects, R"({"values": {"n": 5}})", 400, 111},
        {"truth value", "POST", objects, R"({"values": {"n": true}})", 400, 111},
        {"whole number with a fraction", "POST", objects, R"({"values": {"n": {"int": "1.5"}}})", 400, 111},
        {"date as text", "POST", objects, R"({"values": {"n": {"date": "2020-01-01"}}})", 400, 111},
        {"two kinds at once", "POST", objects, R"({"values": {"n": {"int": "1", "date": 1}}})", 400, 111},
        {"U+0000 in a text", "POST", objects, R"({"values": {"t": "a\u0000b"}})", 400, 111},
        {"unpaired surrogate", "POST", objects, R"({"values": {"t": ["a\ud800"]}})", 400, 111},
        {"key with a blank", "POST", objects, R"({"values": {"a b": "x"}})", 400, 105},
        {"injection-shaped key", "POST", objects, R"({"values": {"x'); DROP TABLE objects; --": "x"}})", 400, 105},
        {"over 1 MB", "POST", objects, R"({"values": {"t": ")" + QByteArray(1024 * 1024, 'a') + R"("}})", 413, 130},
        {"replaced with a bad value", "PUT", objects + "/" + canary, R"({"values": {"title": 5}})", 400, 111},
        {"class with a blank", "POST", "/v1/classes/Bad%20Class", R"({"values": {}})", 400, 103},
        {"injection-shaped class", "POST", "/v1/classes/Meeting%27%3B%20DROP%20TABLE%20objects%3B--", "{\"values\": {}}", 400, 103},
        {"class with an escaped slash", "POST", "/v1/classes/a%2Fb/find", "{}", 400, 103},
        {"class starting with a digit", "POST", "/v1/classes/1Meeting", R"({"values": {}})", 400, 103},
        {"class of 129 letters", "POST", "/v1/classes/" + QByteArray(129, 'M'), R"({"values": {}})", 400, 103},
        {"a list of 1,001", "POST", objects, longList, 400, 111},
        {"nested lists of 1,002 in all", "POST", objects, longNestedList, 400, 111},
        {"replaced with a list of 1,001", "PUT", objects + "/" + canary, longList, 400, 111},
        {"17 constraints", "POST", findPath, manyConstraints, 400, 102},
        {"a constraint's list of 101", "POST", findPath, longConstraint, 400, 111},
        {"unknown op", "POST", findPath, R"({"where": [{"key": "title", "op": "ne", "value": "x"}]})", 400, 102},
        {"constraint key", "POST", findPath, R"({"where": [{"key": "title--", "op": "eq", "value": "x"}]})", 400, 105},
        {"gte of a text", "POST", findPath, R"({"where": [{"key": "when", "op": "gte", "value": "2020"}]})", 400, 111},
        {"all of a text", "POST", findPath, R"({"where": [{"key": "title", "op": "all", "value": "x"}]})", 400, 111},
        {"constraint without value", "POST", findPath, R"({"where": [{"key": "title", "op": "eq"}]})", 400, 111},
        {"where not a list", "POST", findPath, R"({"where": {"key": "title"}})", 400, 111},
        {"injection-shaped order", "POST", findPath, R"({"order": "title; DROP TABLE objects"})", 400, 105},
        {"order not a name", "POST", findPath, R"({"order": 5})", 400, 111},
        {"fetch of an unknown id", "GET", objects + "/abcdefghijk", "", 404, 101},
        {"replace of an unknown id", "PUT", objects + "/abcdefghijk", R"({"values": {}})", 404, 101},
        {"delete of an unknown id", "DELETE", objects + "/abcdefghijk", "", 404, 101},
        {"id of another class", "GET", "/v1/classes/" + uniqueName("Other").toLatin1() + "/" + canary, "", 404, 101},
        {"injection-shaped id", "DELETE", objects + "/x%27%20OR%20%271%27%3D%271", "", 404, 101},
        {"unknown route", "POST", "/v1/objects", "{}", 404, 404},
        {"wrong method", "PATCH", objects + "/" + canary, R"({"values": {}})", 404, 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = call(c.method, c.path, c.body);
        EXPECT_EQ(response.status, c.status) << response.body.toStdString();
        EXPECT_EQ(response.errorCode(), c.code);
        // Each refusal also carries a non-empty message under error.message alongside the code.
        EXPECT_FALSE(response.json().value("error").toObject().value("message").toString().isEmpty());
    }

    // After every refusal, including the two PUTs aimed at the canary, the class holds just the
    // canary with its original values.
    const QJsonArray all = find(className);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].toObject().value("objectId").toString(), canary);
    EXPECT_EQ(all[0].toObject().value("values").toObject(), canaryValues);
}

TEST_F(BadInputTest, ABodyJustUnderTheLimitIsTaken)
{
    const QByteArray className = uniqueName("Large").toLatin1();
    // A million 'a's plus the JSON around them stays under the 1,048,576 bytes of the "over 1 MB"
    // case, so the body is accepted.
    const QByteArray text(1000 * 1000, 'a');
    const auto response = call("POST", "/v1/classes/" + className, R"({"values": {"t": ")" + text + R"("}})");
    ASSERT_EQ(response.status, 201) << response.body.left(200).toStdString();
    const QJsonArray found = find(className);
    ASSERT_EQ(found.size(), 1);
    // The text comes back at its full length, not cut.
    EXPECT_EQ(found[0].toObject().value("values").toObject().value("t").toString().size(), text.size());
}

TEST_F(BadInputTest, AHugeBodyIsRefusedBeforeItHasAllArrived)
{
    const QByteArray className = uniqueName("Huge").toLatin1();
    // Without an answer before the rest, this would wait out the client's time limit and give no status.
    const auto response = http.sendPart("POST", "/v1/classes/" + className, 1024 * 1024 * 1024,
                                        R"({"values": {"t": ")" + QByteArray(2 * 1024 * 1024, 'a'), clientHeaders());
    // A length of 1 GiB is announced but only about 2 MB is sent, so a 413 can only come from the
    // server answering before the body is complete.
    EXPECT_EQ(response.status, 413);
    EXPECT_EQ(response.errorCode(), 130);
    // Nothing was stored from the partial body.
    EXPECT_TRUE(find(className).isEmpty());
}

TEST_F(BadInputTest, CallersHangingUpBeforeTheAnswerLeaveTheServerServing)
{
    const QByteArray className = uniqueName("HungUp").toLatin1();
    // Twenty finds whose answers the caller never waits for; afterwards a create and a find on the
    // same class must still succeed.
    for (int i = 0; i < 20; ++i)
        http.sendAndHangUp("POST", "/v1/classes/" + className + "/find", "{}", clientHeaders());
    const QString id = create(className, {{"title", "after"}});
    // texts lists the title of each object in the class; only the object created after the
    // hang-ups is there.
    EXPECT_EQ(texts(className, {}, "title"), QStringList{"after"});
    EXPECT_FALSE(id.isEmpty());
}
