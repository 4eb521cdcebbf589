/*
 * Checks ImageView's placement rule for each content mode, and that a template image is drawn in
 * the tint it inherits from its superview.
 */
#include "Platform/UI/ImageView.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageViewTest, ImageRectForEachContentMode)
{
    const QRectF bounds(0, 0, 100, 50);
    const QSizeF image(20, 20);
    // With 100 by 50 bounds and a 20 by 20 image, aspect fit scales by min(5, 2.5) to 50 by 50,
    // centred at x 25. Aspect fill scales by 5 to 100 by 100, centred at y -25. Center places it
    // at ((100-20)/2, (50-20)/2) = (40, 15).
    const struct {
        ui::ContentMode mode;
        QRectF rect;
    } cases[] = {
        {ui::ContentMode::ScaleToFill, {0, 0, 100, 50}},
        {ui::ContentMode::ScaleAspectFit, {25, 0, 50, 50}},
        {ui::ContentMode::ScaleAspectFill, {0, -25, 100, 100}},
        {ui::ContentMode::Center, {40, 15, 20, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::ImageView::imageRect(image, bounds, c.mode), c.rect) << int(c.mode);
    EXPECT_TRUE(ui::ImageView::imageRect(QSizeF(), bounds, ui::ContentMode::ScaleToFill).isNull());
}

TEST(ImageViewTest, TemplateImageTakesTheInheritedTint)
{
    QImage square(10, 10, QImage::Format_ARGB32);
    square.fill(Qt::red);
    ui::View parent(QRectF(0, 0, 40, 40));
    parent.setTintColor(ui::Color::green());
    auto* view = new ui::ImageView(
        ui::Image::fromQImage(square).withRenderingMode(ui::Image::RenderingMode::AlwaysTemplate));
    EXPECT_EQ(view->frame(), QRectF(0, 0, 10, 10));
    parent.addSubview(view);
    EXPECT_EQ(view->tintColor(), ui::Color::green());
    EXPECT_EQ(view->grab().toImage().pixelColor(5, 5), QColor(Qt::green));
    // Swapping to an Automatic image drops the tint and shows the original red.
    view->setImage(ui::Image::fromQImage(square));
    EXPECT_EQ(view->grab().toImage().pixelColor(5, 5), QColor(Qt::red));
}

}  // namespace
