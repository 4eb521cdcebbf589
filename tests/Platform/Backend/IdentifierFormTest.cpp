/*
 * Checks that freshly made object ids and session tokens pass their own validity checks and differ
 * from one call to the next, and fixes the accepted forms by example.
 */
#include "Platform/Backend/ObjectId.h"
#include "Platform/Backend/SessionToken.h"

#include <gtest/gtest.h>

using backend::ObjectId;
using backend::SessionToken;

// What is made has the form that is accepted, on both sides of the wire.
TEST(IdentifierFormTest, MadeIdentifiersAndTokensHaveTheFormThatIsAccepted)
{
    EXPECT_TRUE(ObjectId::isValid(ObjectId::make()));
    EXPECT_NE(ObjectId::make(), ObjectId::make());
    const QByteArray token = SessionToken::make();
    // make returns bytes, which are read as Latin-1 for the text check.
    EXPECT_TRUE(SessionToken::isValid(QString::fromLatin1(token)));
    EXPECT_NE(token, SessionToken::make());

    // For object ids, 10 and 32 letters or digits pass, while 9 and 33 characters fail, as does an
    // underscore. For session tokens, 64 lowercase 'f's pass, while upper case, 63 characters or a
    // trailing newline fail. The empty text passes neither check.
    const struct {
        QString text;
        bool objectId;
        bool sessionToken;
    } cases[] = {
        {"abcDEF1234", true, false},
        {QString(32, 'a'), true, false},
        {QString(33, 'a'), false, false},
        {"abc123456", false, false},
        {"abc_123456", false, false},
        {QString(64, 'f'), false, true},
        {QString(64, 'F'), false, false},
        {QString(63, 'f'), false, false},
        {QString(64, 'f') + "\n", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ObjectId::isValid(c.text), c.objectId) << c.text.toStdString();
        EXPECT_EQ(SessionToken::isValid(c.text), c.sessionToken) << c.text.toStdString();
    }
}
