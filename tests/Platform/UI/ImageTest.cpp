/*
 * Exercises images taken from the catalogue, raw data, a QImage and drawing code, checking their
 * sizes in points and how the rendering mode chooses between original colours and a tint. The
 * shared SVG is 20 by 10 points and filled red only in its left 10 by 10 square. That lets pixel
 * checks tell the filled half from the transparent half at a given scale.
 */
#include "Platform/UI/Image.h"
#include "Support/PictureData.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QByteArray squareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
    R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)";

// A relative path, an empty name, empty data, arbitrary bytes and truncated SVG must all give a
// null image.
TEST(ImageTest, UnknownOrBadSourcesGiveNoImage)
{
    EXPECT_TRUE(ui::Image::named("no_such_image").isNull());
    EXPECT_TRUE(ui::Image::named("").isNull());
    EXPECT_TRUE(ui::Image::named("../assets/x").isNull());
    EXPECT_TRUE(ui::Image::fromData(QByteArray()).isNull());
    EXPECT_TRUE(ui::Image::fromData("not an image").isNull());
    EXPECT_TRUE(ui::Image::fromData("<svg broken").isNull());
}

TEST(ImageTest, DecodesDataWithSizeInPoints)
{
    const ui::Image png = ui::Image::fromData(pngPicture(QSize(8, 4), Qt::blue));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSizeF(8, 4));
    const ui::Image svg = ui::Image::fromData(squareSvg);
    ASSERT_FALSE(svg.isNull());
    EXPECT_EQ(svg.size(), QSizeF(20, 10));
    // A 40 by 20 pixel QImage at scale 2 is 20 by 10 points.
    EXPECT_EQ(ui::Image::fromQImage(QImage(40, 20, QImage::Format_ARGB32), 2).size(), QSizeF(20, 10));
}

TEST(ImageTest, TemplateTakesTintOriginalKeepsColours)
{
    const ui::Image svg = ui::Image::fromData(squareSvg);
    EXPECT_EQ(svg.renderingMode(), ui::Image::RenderingMode::Automatic);
    const ui::Image templ = svg.withRenderingMode(ui::Image::RenderingMode::AlwaysTemplate);
    EXPECT_TRUE(templ.isTemplate());
    EXPECT_FALSE(svg.isTemplate());

    // At scale 2 the 20 by 10 point SVG becomes 40 by 20 pixels, so the red square covers pixel
    // columns 0 to 19. Point (5,5) lies inside it, and (30,5) lies in the empty half, which the
    // tint must leave transparent.
    const QImage original = svg.pixmap(2.0, Qt::green).toImage();
    const QImage tinted = templ.pixmap(2.0, Qt::green).toImage();
    ASSERT_EQ(original.size(), QSize(40, 20));  // drawn at the device's pixels
    EXPECT_EQ(original.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(tinted.pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(tinted.pixelColor(30, 5).alpha(), 0);
}

TEST(ImageTest, DrawsIntoAPainterAtItsScale)
{
    const ui::Image templ =
        ui::Image::fromData(squareSvg).withRenderingMode(ui::Image::RenderingMode::AlwaysTemplate);
    // The canvas is 80 by 40 pixels at ratio 2, so the 40 by 20 point target covers all of it and
    // the square spans pixels 0 to 39. That makes (39,39) its last blue pixel and puts (41,10)
    // past it.
    QImage canvas(QSize(80, 40), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        templ.draw(painter, QRectF(0, 0, 40, 20), Qt::blue);
    }
    EXPECT_EQ(canvas.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(39, 39), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(41, 10).alpha(), 0);
}

}  // namespace

namespace {

TEST(ImageTest, DrawnInCodeAtItsScale)
{
    const ui::Image line = ui::Image::drawn(QSizeF(1, 1), [](QPainter& painter) {
        painter.fillRect(QRectF(0, 0, 1, 1), QColor(151, 151, 151));
    });
    ASSERT_FALSE(line.isNull());
    EXPECT_EQ(line.size(), QSizeF(1, 1));
    // At scale 2 the 1 by 1 point drawing is 2 by 2 pixels, and (1,1) checks that the fill reached
    // the far pixel.
    EXPECT_EQ(line.pixmap(2.0).toImage().pixelColor(1, 1), QColor(151, 151, 151));
    // A zero width must give a null image, as bad data does.
    EXPECT_TRUE(ui::Image::drawn(QSizeF(0, 1), [](QPainter&) {}).isNull());
}

}  // namespace

namespace {

TEST(ImageTest, TheCatalogueHoldsEveryImageTheScreensName)
{
    const struct {
        const char* name;
        double maxHeight;
    } cases[] = {
        {"logo", 44}, {"tab_upcoming", 30}, {"tab_upcoming_with_badge", 30}, {"triangle_up", 16},
        {"triangle_down", 16}, {"paper_airplane", 44}, {"paper_airplane_grey", 44},
    };
    for (const auto& c : cases) {
        const ui::Image image = ui::Image::named(c.name);
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.name(), c.name);
        EXPECT_GT(image.size().height(), 0) << c.name;
        EXPECT_LE(image.size().height(), c.maxHeight) << c.name;
        // Crisp at any scale: drawn from vectors at the device's pixels.
        EXPECT_EQ(image.pixmap(2.0).toImage().size(), (image.size() * 2).toSize()) << c.name;
    }
    // Catalogue images are not forced into template mode; tab_upcoming keeps Automatic.
    EXPECT_EQ(ui::Image::named("tab_upcoming").renderingMode(), ui::Image::RenderingMode::Automatic);
}

}  // namespace
