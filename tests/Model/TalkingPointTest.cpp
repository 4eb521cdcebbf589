/*
 * Checks how a TalkingPoint turns its text and its relevant users into one stored text and back
 * again. The stored form joins the text and each user with commas and escapes only comma and
 * percent inside each part, so encoding and then decoding gives the same point. A second test
 * feeds in texts written elsewhere, with escapes of any byte, and checks that decoding still
 * yields one point and keeps every part, whether or not names already known to the reader are
 * passed in. A last test fixes the debug-style description.
 */
#include "Model/TalkingPoint.h"

#include <gtest/gtest.h>

namespace {

TEST(TalkingPoint, StoredFormEscapesOnlyCommaAndPercentAndReadsBack)
{
    struct Case {
        QString text;
        QStringList relevantUsers;
        QString stored;
    };
    // An empty user list adds no comma, but each user adds one even when the name is empty, so
    // {""} gives one trailing comma and {"", ""} gives two. Percent is escaped as well as comma,
    // so a literal "%2C" in a text is stored as "%252C" and reads back as itself, not as a comma.
    const std::vector<Case> cases = {
        {"budget, hiring", {}, "budget%2C hiring"},
        {QString::fromUtf8("caf\xc3\xa9, d\xc3\xa9j\xc3\xa0 vu, 100%"), {"5550001"},
         QString::fromUtf8("caf\xc3\xa9%2C d\xc3\xa9j\xc3\xa0 vu%2C 100%25,5550001")},
        {"100%", {}, "100%25"},
        {"", {}, ""},
        {"agenda", {""}, "agenda,"},
        {"agenda", {"", ""}, "agenda,,"},
        {"", {"5550001"}, ",5550001"},
        {"plan", {"5550001", "5550002"}, "plan,5550001,5550002"},
        {"%2C is a comma", {"a,b", "50%"}, "%252C is a comma,a%2Cb,50%25"},
        {QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x8e\x89 +1 (555)"), {},
         QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x8e\x89 +1 (555)")},
        {QString(QChar(0xfeff)) + "agenda", {QString(QChar(0xfeff)) + "5550001"},
         QString(QChar(0xfeff)) + "agenda," + QChar(0xfeff) + "5550001"},
    };
    for (const Case& c : cases) {
        const TalkingPoint point(c.text, c.relevantUsers);
        EXPECT_EQ(point.encode(), c.stored) << c.stored.toStdString();
        // The point is decoded from its own encoding, so this checks that what encode writes is
        // something decode accepts.
        const auto decoded = TalkingPoint::decode(point.encode());
        EXPECT_EQ(decoded->text(), c.text) << c.stored.toStdString();
        EXPECT_EQ(decoded->relevantUsers(), c.relevantUsers) << c.stored.toStdString();
    }
}

TEST(TalkingPoint, ForeignStoredTextsGiveOnePointWithoutLosingParts)
{
    struct Case {
        QString stored;
        QString text;
        QStringList relevantUsers;
    };
    // Escapes are read with upper- or lower-case hex digits. A percent that is not followed by two
    // hex digits stays as it is, as in "50%", "%4" and "%zz". In "%%41" the first percent is kept
    // and "%41" is read as a letter. Escaped bytes that do not form valid text are not dropped but
    // are read as substitute characters. A leading escaped mark is kept rather than stripped.
    const std::vector<Case> cases = {
        {"%41ll hands", "All hands", {}},
        {"%e2%82%ac cost,%35550001", QString::fromUtf8("\xe2\x82\xac cost"), {"5550001"}},
        {"cost%2C %e2%82%ac", QString::fromUtf8("cost, \xe2\x82\xac"), {}},
        {"50%", "50%", {}},
        {"5%,%4", "5%", {"%4"}},
        {"%zz,%%41", "%zz", {"%A"}},
        {"bad %FF byte", QString::fromUtf8("bad \xef\xbf\xbd byte"), {}},
        {"%00", QString(QChar(0)), {}},
        {"%EF%BB%BFhello,%ef%bb%bf", QChar(0xfeff) + QString("hello"), {QString(QChar(0xfeff))}},
        // A sequence cut short at the end of a part is not dropped, so no name turns into another.
        {"ab%E2%82", QString::fromUtf8("ab\xef\xbf\xbd\xef\xbf\xbd"), {}},
        {"Point,1555%E2", "Point", {QString::fromUtf8("1555\xef\xbf\xbd")}},
        {"%E2%82,%F0%9F%8E", QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd"),
         {QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd")}},
    };
    // Names the reader knows already (a meeting's attendees) change nothing of what is read, even where an
    // escaped name looks like one of them.
    const QStringList known = {"5550001", "%4", "a%2Cb", "%A", ",", ""};
    // A stored text that is held elsewhere too stays as it is; one held nowhere else is read in place, alike.
    for (const Case& c : cases) {
        // Each case is decoded once with no known names and once with the known list. That list
        // holds raw and escaped look-alikes such as "%4", "a%2Cb" and ",", and the result must be
        // the same either way.
        for (const QStringList& names : {QStringList(), known}) {
            const QString held = c.stored;
            // One decode gets the stored string itself. The other gets a fresh copy built from its
            // characters, so that copy shares nothing with held, and both must give the same
            // point.
            for (const auto& decoded :
                 {TalkingPoint::decode(held, names), TalkingPoint::decode(QString(held.constData(), held.size()), names)}) {
                EXPECT_EQ(decoded->text(), c.text) << c.stored.toStdString();
                EXPECT_EQ(decoded->relevantUsers(), c.relevantUsers) << c.stored.toStdString();
            }
            // Decoding leaves the caller's string unchanged.
            EXPECT_EQ(held, c.stored);
        }
    }
    // Names are matched after unescaping: "a%2Cb" reads as "a,b", and "a%252Cb" reads as "a%2Cb".
    // The second equals a known name, but it is reached by decoding, not by matching the escaped
    // form.
    EXPECT_EQ(TalkingPoint::decode("Budget,a%2Cb,a%252Cb", known)->relevantUsers(), QStringList({"a,b", "a%2Cb"}));
    const auto shared = TalkingPoint::decode("Budget,5550001", known);
    // A decoded user equal to a known name shares its string data with that known name;
    // isSharedWith checks this against "5550001".
    EXPECT_TRUE(shared->relevantUsers().first().isSharedWith(known.first()));
}

TEST(TalkingPoint, DescriptionIsTheTextAndTheUsersInDebugForm)
{
    EXPECT_EQ(TalkingPoint("budget").description(), "budget (relevant to: [])");
    EXPECT_EQ(TalkingPoint("say \"why\"", {"5550001", "a\\b\n"}).description(),
              "say \"why\" (relevant to: [\"5550001\", \"a\\\\b\\n\"])");
}

}  // namespace
