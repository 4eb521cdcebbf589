/*
 * Tests how a find is split into pages. A page is bounded both by pageBytes of body and by a
 * thousand objects. Each page but the last carries a continuation, which the next request sends
 * back to resume after the last object sent. The fixture's walk follows continuations, collecting
 * results, the page count and the largest body, and ranks reads each result's integer rank for
 * comparison. Values that are not continuations a find gave, and forged positions, get 400 with
 * code 111. A meeting beyond its size bound is refused without changing anything.
 */
#include "Server/ServerFixture.h"

#include <QJsonDocument>
#include <QSet>

namespace {

// The most bytes one find response body may hold: four 900,000-character texts fit in 4,194,304
// bytes, but five would not.
constexpr qsizetype pageBytes = 4 * 1024 * 1024;

class FindPagesTest : public ServerFixture {
protected:
    // What walk gathers: results from every page in order, the number of successful pages and the
    // size in bytes of the largest body.
    struct Pages {
        QJsonArray results;
        int count = 0;
        qsizetype largest = 0;
    };

    // Every page of the find, following the continuations.
    Pages walk(const QString& className, QJsonObject body)
    {
        Pages pages;
        for (;;) {
            const auto page = call("POST", "/v1/classes/" + className.toLatin1() + "/find", body);
            EXPECT_EQ(page.status, 200) << page.body.left(300).toStdString();
            // Stops on an error or once more than ten pages came, so a server that keeps giving
            // continuations cannot loop forever; the || skips the increment on an error, so only
            // 200 pages are counted.
            if (page.status != 200 || ++pages.count > 10)
                return pages;
            pages.largest = std::max(pages.largest, page.body.size());
            for (const QJsonValue& result : page.json().value("results").toArray())
                pages.results.append(result);
            const QJsonValue continuation = page.json().value("continuation");
            // A page without a continuation key is the last one.
            if (continuation.isUndefined())
                return pages;
            // The rest of the body, such as the order, is kept, and only the continuation is
            // replaced each round.
            body.insert("continuation", continuation);
        }
    }

    // Reads values.rank.int, a decimal text, as a number; an object without it, or with text that
    // is not a number, gives 0.
    static QList<qint64> ranks(const QJsonArray& results)
    {
        QList<qint64> ranks;
        for (const QJsonValue& result : results)
            ranks << result["values"]["rank"]["int"].toString().toLongLong();
        return ranks;
    }

    // A Meeting hosted and attended by the fixture's user alone; the bound test varies only the
    // title's length.
    QJsonObject meeting(const QString& title) const
    {
        return {{"host", user.username}, {"attendees", QJsonArray{user.username}}, {"title", title}};
    }
};

}  // namespace

TEST_F(FindPagesTest, AFindOfMoreThanAPageOfBytesComesInPagesThatHoldEveryObjectOnceInOrder)
{
    const QString className = uniqueName("Pages");
    QList<qint64> created;
    // Created from rank 5 down to 0 while prepending, so created ends as 0 to 5, the reverse of
    // creation order, and the results can only match it through the requested order.
    for (int rank = 5; rank >= 0; --rank) {
        create(className, {{"rank", QJsonObject{{"int", QString::number(rank)}}}, {"text", QString(900'000, 'a')}});
        created.prepend(rank);
    }
    const Pages pages = walk(className, {{"order", "rank"}});
    EXPECT_EQ(ranks(pages.results), created);
    // Four 900,000-byte objects fit under pageBytes but five would not, so the six come as four
    // and then two.
    EXPECT_EQ(pages.count, 2);
    EXPECT_LE(pages.largest, pageBytes) << "a page is bounded as it is sent";

}

TEST_F(FindPagesTest, APageOrderedByLongTextsCountsTheTextItsContinuationCarries)
{
    const QString className = uniqueName("LongTexts");
    for (int rank = 0; rank < 6; ++rank)
        create(className, {{"rank", QJsonObject{{"int", QString::number(rank)}}}, {"text", QString(600'000, 'a')}});
    // Six objects fit in a page, but not five with the position of the fifth.
    const Pages pages = walk(className, {{"order", "text"}});
    EXPECT_EQ(ranks(pages.results), (QList<qint64>{0, 1, 2, 3, 4, 5})) << "equal texts in the order of creation";
    // Seven times 600,000 is 4,200,000, already above pageBytes before any encoding, so six
    // results cannot share a page with a continuation that carries one of their texts.
    EXPECT_EQ(pages.count, 2);
    EXPECT_LE(pages.largest, pageBytes);
}

TEST_F(FindPagesTest, ObjectsDeletedOrCreatedBetweenPagesNeitherHideNorRepeatAnother)
{
    const QString className = uniqueName("Moving");
    QStringList ids;
    for (int rank = 0; rank < 6; ++rank)
        ids << create(className, {{"rank", QJsonObject{{"int", QString::number(rank)}}}, {"text", QString(900'000, 'a')}});
    const QByteArray path = "/v1/classes/" + className.toLatin1() + "/find";
    const auto first = call("POST", path, QJsonObject{{"order", "rank"}});
    ASSERT_EQ(ranks(first.json().value("results").toArray()), (QList<qint64>{0, 1, 2, 3}));
    // The first page's first object goes and a new one sorts before the rest of the walk.
    ASSERT_EQ(call("DELETE", "/v1/classes/" + className.toLatin1() + "/" + ids[0].toLatin1()).status, 200);
    // Rank -1 sorts before the position the continuation holds, and rank 0 was already sent, so
    // neither may appear on the second page.
    create(className, {{"rank", QJsonObject{{"int", "-1"}}}});
    const auto second = call("POST", path, QJsonObject{{"order", "rank"}, {"continuation", first.json().value("continuation")}});
    EXPECT_EQ(ranks(second.json().value("results").toArray()), (QList<qint64>{4, 5}));
    EXPECT_FALSE(second.json().contains("continuation"));
}

TEST_F(FindPagesTest, AFindOfMoreThanAThousandObjectsComesInPagesOfAThousand)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOVRA_TEST_DATABASE_OPTIONS")) << "run through scripts/test";
    const QString className = uniqueName("Many");
    // Rows go straight into the objects table, 1001 in one statement, with ids built from an md5
    // of the class name and the counter; this needs the database access that scripts/test sets up.
    sql("INSERT INTO objects (id, class_name, owner, data) SELECT 'P' || left(md5('" + className +
        "' || i), 20), '" + className + "', '" + user.userId +
        "', jsonb_build_object('rank', jsonb_build_object('int', i::text)) FROM generate_series(1, 1001) i");
    const Pages pages = walk(className, {});
    EXPECT_EQ(pages.count, 2);
    QSet<qint64> distinct;
    for (const qint64 rank : ranks(pages.results))
        distinct.insert(rank);
    // 1001 distinct ranks among 1001 results means no object was repeated or lost across the page
    // boundary.
    EXPECT_EQ(distinct.size(), 1001);
    EXPECT_EQ(pages.results.size(), 1001);
}

TEST_F(FindPagesTest, OnlyAContinuationAFindGaveIsTaken)
{
    const QString className = uniqueName("Continue");
    create(className, {{"rank", QJsonObject{{"int", "1"}}}});
    const struct {
        const char* name;
        QJsonValue continuation;
    } cases[] = {
        {"letters", "abc"}, {"a number", 1}, {"negative", "-1"}, {"sixteen digits", "1234567890123456"}, {"a list", QJsonArray{"1"}},
    };
    // Values no find could have given are refused as a bad request, whether their JSON type is
    // wrong or their text is not a continuation's form.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refused = call("POST", "/v1/classes/" + className.toLatin1() + "/find",
                                  QJsonObject{{"continuation", c.continuation}});
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.errorCode(), 111);
    }
    const QByteArray path = "/v1/classes/" + className.toLatin1() + "/find";
    // Builds a continuation in the form the test takes one to have: a compact JSON array in
    // base64url without padding. Forged positions therefore decode and reach the server's own
    // checks.
    const auto position = [](const QJsonArray& place) {
        return QString::fromLatin1(QJsonDocument(place).toJson(QJsonDocument::Compact).toBase64(
            QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    const struct {
        const char* name;
        QJsonObject find;
    } forged[] = {
        {"an ordered position for a find without order", {{"continuation", position({2, 0, "0", "a", "1"})}}},
        {"a position without order for an ordered find", {{"order", "rank"}, {"continuation", position({"1"})}}},
        {"a rank out of range", {{"order", "rank"}, {"continuation", position({3, 0, "0", "", "1"})}}},
        {"a value that is no number", {{"order", "rank"}, {"continuation", position({1, 0, "1; DROP TABLE objects", "", "1"})}}},
    };
    for (const auto& c : forged) {
        SCOPED_TRACE(c.name);
        const auto refused = call("POST", path, c.find);
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.errorCode(), 111);
    }
    // A well-formed position past every object is accepted and gives an empty page with no
    // continuation.
    const auto beyond = call("POST", path, QJsonObject{{"continuation", position({"999999999999"})}});
    EXPECT_EQ(beyond.status, 200);
    EXPECT_EQ(beyond.json(), (QJsonObject{{"results", QJsonArray{}}}));
    const auto afterTexts = call("POST", path, QJsonObject{{"order", "rank"}, {"continuation", position({2, 0, "0", "z", "1"})}});
    EXPECT_EQ(afterTexts.status, 200);
    EXPECT_EQ(afterTexts.json(), (QJsonObject{{"results", QJsonArray{}}})) << "a number sorts before every text";
}

TEST_F(FindPagesTest, AMeetingBeyondItsBoundIsRefusedAndChangesNothing)
{
    const QString large(300'000, 'x');
    const auto created = call("POST", "/v1/classes/Meeting", QJsonObject{{"values", meeting(large)}});
    EXPECT_EQ(created.status, 400);
    EXPECT_EQ(created.errorCode(), 111);

    // A 200,000-character title is within the bound; this is the meeting a refused replace must
    // leave at revision 1.
    const QString id = create("Meeting", meeting(QString(200'000, 'x')));
    const auto replaced = call("PUT", "/v1/classes/Meeting/" + id.toLatin1(), QJsonObject{{"values", meeting(large)}});
    EXPECT_EQ(replaced.status, 400);
    EXPECT_EQ(replaced.errorCode(), 111);
    const auto stored = call("GET", "/v1/classes/Meeting/" + id.toLatin1());
    EXPECT_EQ(stored.json().value("revision").toInteger(), 1);
    EXPECT_EQ(find("Meeting", {{"where", QJsonArray{QJsonObject{{"key", "host"}, {"op", "eq"}, {"value", user.username}}}}}).size(), 1)
        << "the refused create made nothing";

    // The same 300,000 characters go through create in a class other than Meeting, so the bound
    // refused above is Meeting's own.
    create(uniqueName("Notes"), {{"text", large}});
}
