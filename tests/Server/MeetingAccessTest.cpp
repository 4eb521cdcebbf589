/*
 * Checks who may read, change and delete a Meeting, and how revisions keep concurrent writers from
 * losing each other's changes. The fixture adds an attendee, a second attendee and a stranger
 * beside its user, who hosts each meeting built here. Requests go out with an account's session,
 * or with the client headers alone when the account has no token. Free helpers build replace
 * bodies, copies with a key set or removed, paths and a host filter. The tests cover refusals that
 * leave the meeting untouched, stale revisions answered with 409 and code 120, a create resent
 * under a chosen identifier, and twenty invitees answering at once.
 */
#include "Server/ServerFixture.h"

#include <QJsonDocument>

#include <algorithm>
#include <latch>
#include <thread>
#include <vector>

namespace {

class MeetingAccessTest : public ServerFixture {
protected:
    // Runs before each test, so each test gets three fresh accounts besides the fixture's user.
    void SetUp() override
    {
        ServerFixture::SetUp();
        attendee = signUp();
        other = signUp();
        stranger = signUp();
    }

    // Sent and hosted by user, inviting attendee and other, with no answers yet and two unticked
    // points; the tests write a tick as a comma and a username after the point's text.
    QJsonObject meeting() const
    {
        return {{"host", user.username},
                {"status", "Sent"},
                {"title", "Budget"},
                {"attendees", QJsonArray{attendee.username, other.username}},
                {"respondedYes", QJsonArray{}},
                {"respondedNo", QJsonArray{}},
                {"talkingPoints", QJsonArray{"Costs", "Hiring"}}};
    }

    // A request as the account, or with the build's key alone when it has no session.
    RawHttpClient::Response as(const Account& who, const QByteArray& method, const QByteArray& path,
                               const QJsonObject& body)
    {
        // The default Account, as used for nobody, has an empty token and so takes this path.
        if (who.token.isEmpty())
            return http.send(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact), clientHeaders());
        return callAs(who, method, path, body);
    }

    Account attendee, other, stranger;
};

QJsonObject put(const QJsonObject& values)
{
    return {{"values", values}};
}

// The revision is any JSON value, so tests can send a text, zero or a fraction as well as a whole
// number.
QJsonObject put(const QJsonObject& values, const QJsonValue& revision)
{
    return {{"values", values}, {"revision", revision}};
}

// Takes the object by value and returns the changed copy, so the baseline a test built stays as it
// was.
QJsonObject with(QJsonObject values, const QString& key, const QJsonValue& value)
{
    values.insert(key, value);
    return values;
}

QJsonObject without(QJsonObject values, const QString& key)
{
    values.remove(key);
    return values;
}

QByteArray meetingPath(const QString& id)
{
    return "/v1/classes/Meeting/" + id.toLatin1();
}

QJsonObject hostedBy(const QString& username)
{
    return {{"where", QJsonArray{QJsonObject{{"key", "host"}, {"op", "eq"}, {"value", username}}}}};
}

}  // namespace

TEST_F(MeetingAccessTest, OnlyItsPeopleReachAMeetingAndEveryRefusalChangesNothing)
{
    const QJsonObject values = meeting();
    const QString id = create("Meeting", values);
    const QByteArray path = meetingPath(id);
    const QString ownClass = uniqueName("InternalUser");
    // An object of another class created by the fixture's user, to check that a stranger is also
    // kept from classes other than Meeting.
    const QByteArray ownPath = "/v1/classes/" + ownClass.toLatin1() + "/" + create(ownClass, {{"username", "5550100"}}).toLatin1();
    const Account loggedOut = signUp();
    // After logout this account still holds its token, but the server must no longer accept it.
    ASSERT_EQ(callAs(loggedOut, "POST", "/v1/logout", {}).status, 200);
    const Account nobody;
    // The attendee's own acceptance, the base for the attendee cases, so each of them differs from
    // an allowed answer only by the change it names.
    const QJsonObject yes = with(values, "respondedYes", QJsonArray{attendee.username});

    const struct {
        const char* name;
        const Account* who;
        QByteArray method;
        QByteArray path;
        QJsonObject body;
        int status;
        int code;
    } cases[] = {
        {"no session: fetch", &nobody, "GET", path, {}, 401, 209},
        {"no session: find", &nobody, "POST", "/v1/classes/Meeting/find", {}, 401, 209},
        {"no session: replace", &nobody, "PUT", path, put(values), 401, 209},
        {"no session: delete", &nobody, "DELETE", path, {}, 401, 209},
        {"no session: create", &nobody, "POST", "/v1/classes/Meeting", put(values), 401, 209},
        {"logged out: fetch", &loggedOut, "GET", path, {}, 401, 209},
        {"logged out: delete", &loggedOut, "DELETE", path, {}, 401, 209},
        {"stranger: fetch", &stranger, "GET", path, {}, 404, 101},
        {"stranger: replace", &stranger, "PUT", path, put(with(values, "host", stranger.username)), 404, 101},
        {"stranger: delete", &stranger, "DELETE", path, {}, 404, 101},
        {"stranger: another's object", &stranger, "GET", ownPath, {}, 404, 101},
        {"stranger: replace another's object", &stranger, "PUT", ownPath, put({{"username", "1"}}), 404, 101},
        {"stranger: delete another's object", &stranger, "DELETE", ownPath, {}, 404, 101},
        {"stranger: a meeting hosted by another", &stranger, "POST", "/v1/classes/Meeting", put(values), 403, 119},
        {"a meeting without a host", &stranger, "POST", "/v1/classes/Meeting", put({{"title", "x"}}), 403, 119},
        {"attendee: the title", &attendee, "PUT", path, put(with(yes, "title", "Mine")), 403, 119},
        {"attendee: the host", &attendee, "PUT", path, put(with(yes, "host", attendee.username)), 403, 119},
        {"attendee: a key less", &attendee, "PUT", path, put(without(yes, "title")), 403, 119},
        {"attendee: another's answer", &attendee, "PUT", path, put(with(values, "respondedNo", QJsonArray{other.username})), 403, 119},
        {"attendee: another's tick", &attendee, "PUT", path,
         put(with(yes, "talkingPoints", QJsonArray{"Costs," + other.username, "Hiring"})), 403, 119},
        {"attendee: a point more", &attendee, "PUT", path,
         put(with(yes, "talkingPoints", QJsonArray{"Costs", "Hiring", "Lunch," + attendee.username})), 403, 119},
        {"attendee: a point's text", &attendee, "PUT", path,
         put(with(yes, "talkingPoints", QJsonArray{"Costs!," + attendee.username, "Hiring"})), 403, 119},
        {"attendee: accepted and declined", &attendee, "PUT", path,
         put(with(yes, "respondedNo", QJsonArray{attendee.username})), 403, 119},
        {"attendee: accepted twice", &attendee, "PUT", path,
         put(with(values, "respondedYes", QJsonArray{attendee.username, attendee.username})), 403, 119},
        {"attendee: a tick twice", &attendee, "PUT", path,
         put(with(yes, "talkingPoints", QJsonArray{"Costs," + attendee.username + "," + attendee.username, "Hiring"})),
         403, 119},
        {"attendee: delete", &attendee, "DELETE", path, {}, 403, 119},
        {"host: give it away", &user, "PUT", path, put(with(values, "host", attendee.username)), 403, 119},
        {"host: a revision as text", &user, "PUT", path, put(values, "1"), 400, 111},
        {"host: revision 0", &user, "PUT", path, put(values, 0), 400, 111},
        {"host: a fractional revision", &user, "PUT", path, put(values, 1.5), 400, 111},
        {"host: a revision not yet reached", &user, "PUT", path, put(with(values, "title", "x"), 2), 409, 120},
        {"attendee: a revision not yet reached", &attendee, "PUT", path, put(yes, 2), 409, 120},
    };
    // The expected codes group the cases: 401 and 209 without a valid session, 404 and 101 for a
    // stranger (404 is also what a deleted meeting gives), 403 and 119 for a change outside the
    // writer's rights, 400 and 111 for a malformed revision, and 409 and 120 for a revision ahead
    // of the stored one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = as(*c.who, c.method, c.path, c.body);
        EXPECT_EQ(response.status, c.status) << response.body.toStdString();
        EXPECT_EQ(response.errorCode(), c.code);
    }

    // After every refusal the meeting is still at revision 1 with its first values, so none of the
    // requests wrote anything.
    EXPECT_EQ(call("GET", path).json(), (QJsonObject{{"objectId", id}, {"revision", 1}, {"values", values}}));
    EXPECT_EQ(call("GET", ownPath).status, 200);
    // An unfiltered find and one filtered by this host both succeed for the stranger.
    for (const QJsonObject& where : {QJsonObject(), hostedBy(user.username)}) {
        const auto found = callAs(stranger, "POST", "/v1/classes/Meeting/find", where);
        EXPECT_EQ(found.status, 200);
        EXPECT_FALSE(found.body.contains(id.toLatin1())) << "a stranger's find holds none of it";
    }
    // The other class's object is likewise absent from the stranger's find.
    EXPECT_TRUE(callAs(stranger, "POST", "/v1/classes/" + ownClass.toLatin1() + "/find", {}).json().value("results").toArray().isEmpty());
}

TEST_F(MeetingAccessTest, AnswersAndEditsGoInAtTheRevisionTheirWritersRead)
{
    const QJsonObject values = meeting();
    const QString id = create("Meeting", values);
    const QByteArray path = meetingPath(id);

    // The attendee finds it as the application does, and its revision with it.
    const auto found = callAs(attendee, "POST", "/v1/classes/Meeting/find",
                              {{"where", QJsonArray{QJsonObject{{"key", "attendees"}, {"op", "all"}, {"value", QJsonArray{attendee.username}}}}}});
    ASSERT_EQ(found.json().value("results").toArray().size(), 1);
    EXPECT_EQ(found.json().value("results").toArray()[0].toObject().value("revision").toInteger(), 1);

    // An old client's answer, without a revision: its own answer only, so it goes in.
    QJsonObject answered = with(values, "respondedYes", QJsonArray{attendee.username});
    // The attendee's answer is an acceptance plus a tick on the second point.
    answered = with(answered, "talkingPoints", QJsonArray{"Costs", "Hiring," + attendee.username});
    auto saved = callAs(attendee, "PUT", path, put(answered));
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    EXPECT_EQ(saved.json(), (QJsonObject{{"revision", 2}}));

    // Another attendee who read revision 1 is told, and changes nothing.
    const QJsonObject declined = with(values, "respondedNo", QJsonArray{other.username});
    // Sent at revision 1 while the meeting is at 2, so it is refused as a conflict and the stored
    // values stay as the attendee's answer left them.
    saved = callAs(other, "PUT", path, put(declined, 1));
    EXPECT_EQ(saved.status, 409);
    EXPECT_EQ(saved.errorCode(), 120);
    EXPECT_EQ(callAs(other, "GET", path, {}).json().value("values").toObject(), answered);
    // Read again and merged, it goes in.
    saved = callAs(other, "PUT", path, put(with(answered, "respondedNo", QJsonArray{other.username}), 2));
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    EXPECT_EQ(saved.json().value("revision").toInteger(), 3);

    // The host's edit at the revision read keeps the answers; a stale one is refused.
    QJsonObject edited = with(callAs(user, "GET", path, {}).json().value("values").toObject(), "title", "Budget 2027");
    // Revision 2 is stale once the decline went in at 3, so this edit is refused; at 3 it goes in
    // as 4, carrying both answers it read.
    EXPECT_EQ(call("PUT", path, put(edited, 2)).status, 409);
    saved = call("PUT", path, put(edited, 3));
    ASSERT_EQ(saved.status, 200);
    EXPECT_EQ(saved.json().value("revision").toInteger(), 4);
    const auto fetched = callAs(attendee, "GET", path, {});
    EXPECT_EQ(fetched.json(), (QJsonObject{{"objectId", id}, {"revision", 4}, {"values", edited}}));

    EXPECT_EQ(callAs(attendee, "DELETE", path, {}).status, 403);
    // Only the host may delete; after that, both reading and replacing get 404.
    EXPECT_EQ(call("DELETE", path).status, 200);
    EXPECT_EQ(callAs(attendee, "GET", path, {}).status, 404);
    EXPECT_EQ(call("PUT", path, put(edited, 4)).status, 404);
}

TEST_F(MeetingAccessTest, ACreateSentAgainWithItsIdentifierMakesOneObject)
{
    const QJsonObject values = meeting();
    const QString id = uniqueName("Chosen");
    // The same body, with an identifier the client chose, is sent twice; each time the reply is
    // 201 with revision 1, so a repeated create is answered as the first one was.
    const QJsonObject create{{"objectId", id}, {"values", values}};
    const QJsonObject first{{"objectId", id}, {"revision", 1}};
    auto created = call("POST", "/v1/classes/Meeting", create);
    EXPECT_EQ(created.status, 201) << created.body.toStdString();
    EXPECT_EQ(created.json(), first);
    created = call("POST", "/v1/classes/Meeting", create);
    EXPECT_EQ(created.status, 201) << created.body.toStdString();
    EXPECT_EQ(created.json(), first);

    QJsonObject strangers = meeting();
    strangers.insert("host", stranger.username);
    // The stranger reusing that identifier with other values gets a conflict, rather than
    // replacing the meeting or making a second one.
    EXPECT_EQ(callAs(stranger, "POST", "/v1/classes/Meeting", {{"objectId", id}, {"values", strangers}}).status, 409);
    // A too short text, one with a dash in it and a number are each refused as identifiers.
    for (const QJsonValue& bad : {QJsonValue("short"), QJsonValue("has-a-dash-in-it"), QJsonValue(12345678901.0)}) {
        const auto refused = call("POST", "/v1/classes/Meeting", {{"objectId", bad}, {"values", values}});
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.errorCode(), 111);
    }
    const auto found = call("POST", "/v1/classes/Meeting/find", hostedBy(user.username));
    // After all of this the user hosts exactly one meeting, still at revision 1 with its first
    // values.
    ASSERT_EQ(found.json().value("results").toArray().size(), 1);
    EXPECT_EQ(call("GET", meetingPath(id)).json(), (QJsonObject{{"objectId", id}, {"revision", 1}, {"values", values}}));
}

TEST_F(MeetingAccessTest, TwentyInviteesAnsweringAtOnceAreAllKept)
{
    constexpr int invitees = 20;
    std::vector<Account> people;
    QJsonArray attendees, points;
    for (int i = 0; i < invitees; ++i) {
        people.push_back(signUp());
        attendees.append(people.back().username);
        points.append(QStringLiteral("Point %1").arg(i));
    }
    const QJsonObject values{{"host", user.username}, {"status", "Sent"}, {"attendees", attendees},
                             {"respondedYes", QJsonArray{}}, {"respondedNo", QJsonArray{}}, {"talkingPoints", points}};
    const QByteArray path = meetingPath(create("Meeting", values));
    const QUrl server(qEnvironmentVariable("TOVRA_TEST_BACKEND_URL"));

    // Each invitee fetches, merges their answer and a tick on a point of their own, and saves at the revision
    // read; a conflict reads again.
    std::latch start(invitees);
    // Each thread writes only its own slot, and the slots are read only after the joins.
    std::vector<int> outcomes(invitees, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < invitees; ++i) {
        threads.emplace_back([&, i] {
            // One client per thread, so no connection is shared between threads.
            RawHttpClient client(server);
            const Account& me = people[size_t(i)];
            // Waits until all twenty threads arrive, so their fetch and save rounds overlap and
            // conflict.
            start.arrive_and_wait();
            for (int round = 0; round < 200; ++round) {
                const auto fetched = client.send("GET", path, {}, me.headers());
                QJsonObject stored = fetched.json().value("values").toObject();
                QJsonArray yes = stored.value("respondedYes").toArray();
                yes.append(me.username);
                stored.insert("respondedYes", yes);
                QJsonArray ticked = stored.value("talkingPoints").toArray();
                // Point i belongs to this invitee alone, so the tick lands on a point no other
                // thread changes.
                ticked[i] = ticked[i].toString() + "," + me.username;
                stored.insert("talkingPoints", ticked);
                const QJsonObject body{{"values", stored}, {"revision", fetched.json().value("revision")}};
                const auto saved = client.send("PUT", path, QJsonDocument(body).toJson(QJsonDocument::Compact), me.headers());
                outcomes[size_t(i)] = saved.status;
                // Anything but a revision conflict ends the loop. The recorded status is the last
                // one, so a thread that spends all 200 rounds on conflicts leaves 409.
                if (saved.status != 409 || saved.errorCode() != 120)
                    return;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const QJsonObject stored = call("GET", path).json().value("values").toObject();
    const QJsonArray yes = stored.value("respondedYes").toArray();
    for (int i = 0; i < invitees; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outcomes[size_t(i)], 200);
        // Exactly once: a lost update would drop an answer, and a retry after a write that had
        // gone in would repeat one.
        EXPECT_EQ(std::count(yes.begin(), yes.end(), QJsonValue(people[size_t(i)].username)), 1);
        EXPECT_EQ(stored.value("talkingPoints").toArray()[i].toString(),
                  QStringLiteral("Point %1,%2").arg(i).arg(people[size_t(i)].username));
    }
    // Twenty answers in all, so nothing beyond the invitees' own answers was added.
    EXPECT_EQ(yes.size(), invitees);
}
