/*
 * Checks that the system font resolves to a Lato face for each weight, keeps the requested size in
 * points and in pixels, and that lookup by name accepts only known faces.
 */
#include "Platform/UI/Font.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

TEST(FontTest, SystemFontIsLatoInEachWeight)
{
    const struct {
        ui::Font::Weight weight;
        QString name;
    } cases[] = {
        {ui::Font::Weight::Light, "Lato-Light"},
        {ui::Font::Weight::Regular, "Lato-Regular"},
        {ui::Font::Weight::Semibold, "Lato-Semibold"},
    };
    for (const auto& c : cases) {
        const ui::Font font = ui::Font::systemFont(15, c.weight);
        EXPECT_EQ(font.name(), c.name);
        EXPECT_EQ(font.pointSize(), 15);
        EXPECT_EQ(QFontInfo(font.toQFont()).pixelSize(), 15) << c.name.toStdString();
        // Compares the part after the dash, for example "Semibold" from "Lato-Semibold", with the
        // style name Qt resolved for the font.
        EXPECT_EQ(QFontInfo(font.toQFont()).styleName(), c.name.section('-', 1)) << c.name.toStdString();
    }
}

TEST(FontTest, FontByName)
{
    const auto semibold = ui::Font::named("Lato-Semibold", 20);
    ASSERT_TRUE(semibold.has_value());
    EXPECT_EQ(semibold->name(), "Lato-Semibold");
    EXPECT_EQ(semibold->pointSize(), 20);
    EXPECT_EQ(semibold->withSize(12).pointSize(), 12);
    EXPECT_EQ(ui::Font::named("Lato-Light", 12)->name(), "Lato-Light");
    // An unknown style, an unknown family, an empty name and a bare dash must each give no font
    // rather than a fallback.
    for (const char* missing : {"Lato-Fancy", "NoSuchFamily-Regular", "", "-"})
        EXPECT_FALSE(ui::Font::named(missing, 12).has_value()) << missing;
}

}  // namespace
