#include "Platform/Backend/TextCache.h"
#include "Platform/Backend/Utf8.h"

#include <gtest/gtest.h>

namespace {

// A shared text must be exactly the one a decode of its own bytes gives, however many texts came before.
TEST(TextCacheTest, GivesWhatADecodeGivesAndSharesShortTexts)
{
    backend::TextCache cache;
    const QByteArray cases[] = {
        "14155550132", "Sent", "", "\xEF\xBB\xBF" "5550001", "Room 12", "caf\xC3\xA9",
        "\xF0\x9F\x98\x80", "a talking point far longer than any phone number",
        "\xE2\x82",  // cut short
    };
    for (int round = 0; round < 3; ++round) {
        for (const QByteArray& bytes : cases) {
            const QString text = cache.text(bytes.constData(), bytes.size());
            EXPECT_EQ(text, backend::Utf8::decode(bytes.constData(), bytes.size())) << bytes.toHex().toStdString();
        }
        // Enough other texts to fill the cache more than once between the rounds.
        for (int i = 0; i < 20000; ++i) {
            const QByteArray other = QByteArray::number(15550000000 + i);
            ASSERT_EQ(cache.text(other.constData(), other.size()), QString::fromLatin1(other));
        }
    }
    const QByteArray number("15550001234");
    EXPECT_TRUE(cache.text(number.constData(), number.size())
                    .isSharedWith(cache.text(number.constData(), number.size())));
}

}  // namespace
