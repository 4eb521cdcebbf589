/*
 * Tests the TovraColor palette: each accessor hands back one shared ui::Color object, even when it
 * is first reached from two threads at once. Its components are 8-bit channels divided by 255,
 * with alpha 1.
 */
#include "Helpers/TovraColor.h"

#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(TovraColorTest, FirstUseFromTwoThreadsGivesOneObject)
{
    const ui::Color* seen[2] = {nullptr, nullptr};
    // Both threads race to the first call; joining them before the checks makes their writes to
    // seen visible here.
    std::thread first([&] { seen[0] = &TovraColor::red(); });
    std::thread second([&] { seen[1] = &TovraColor::red(); });
    first.join();
    second.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &TovraColor::red());
}

TEST(TovraColorTest, ComponentsAreChannelsOver255)
{
    const struct {
        const ui::Color& (*colour)();
        double red, green, blue;
    } cases[] = {
        {&TovraColor::lightGrey, 0.9333333333333333, 0.9333333333333333, 0.9333333333333333},
        {&TovraColor::grey, 0.592156862745098, 0.592156862745098, 0.592156862745098},
        {&TovraColor::lightBlue, 0.4196078431372549, 0.7254901960784313, 0.9411764705882353},
        {&TovraColor::darkSlate, 0.17254901960784313, 0.24313725490196078, 0.3137254901960784},
        {&TovraColor::red, 0.9058823529411765, 0.2980392156862745, 0.23529411764705882},
    };
    for (const auto& c : cases) {
        const ui::Color& colour = c.colour();
        EXPECT_DOUBLE_EQ(colour.redComponent(), c.red);
        EXPECT_DOUBLE_EQ(colour.greenComponent(), c.green);
        EXPECT_DOUBLE_EQ(colour.blueComponent(), c.blue);
        EXPECT_EQ(colour.alphaComponent(), 1.0);
        EXPECT_EQ(&c.colour(), &colour);  // the same object every time
    }
    // 44, 62 and 80 over 255 give the darkSlate components above, about 0.1725, 0.2431 and 0.3137.
    EXPECT_EQ(TovraColor::darkSlate().toQColor(), QColor(44, 62, 80));
}

}  // namespace
