#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ButtonTest, StatesFallBackToNormal)
{
    ui::Button button(ui::Button::Type::Custom, QRectF(0, 0, 80, 30));
    button.setTitle("wk");
    button.setTitleColor(ui::Color::blue());
    button.setTitleColor(ui::Color::gray(), ui::Button::State::Disabled);
    const ui::Image normal = ui::Image::fromQImage(QImage(4, 4, QImage::Format_ARGB32));
    const ui::Image disabled = ui::Image::fromQImage(QImage(6, 6, QImage::Format_ARGB32));
    button.setImage(normal);
    button.setImage(disabled, ui::Button::State::Disabled);

    EXPECT_EQ(button.titleLabel()->text(), "wk");
    EXPECT_EQ(button.titleLabel()->textColor(), ui::Color::blue());
    EXPECT_EQ(button.currentImage(), normal);
    button.setEnabled(false);
    EXPECT_EQ(button.state(), ui::Button::State::Disabled);
    EXPECT_EQ(button.titleLabel()->text(), "wk");  // no disabled title: the normal one
    EXPECT_EQ(button.titleLabel()->textColor(), ui::Color::gray());
    EXPECT_EQ(button.currentImage(), disabled);
    button.setEnabled(true);
    button.setSelected(true);
    EXPECT_EQ(button.state(), ui::Button::State::Selected);
    EXPECT_EQ(button.currentImage(), normal);
}

TEST(ButtonTest, TapSendsItsActionOnlyWhenEnabledAndReleasedInside)
{
    ui::View root(QRectF(0, 0, 200, 100));
    auto* button = new ui::Button(ui::Button::Type::System, QRectF(10, 10, 80, 30));
    button->setTitle("Login");
    root.addSubview(button);
    root.show();
    QSignalSpy tapped(button, &ui::Button::tapped);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(tapped.count(), 1);
    // Pressed, then dragged off before lifting: no tap.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_TRUE(button->isHighlighted());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 80));
    EXPECT_EQ(tapped.count(), 1);
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(40, 15));
    button->sendActions();
    EXPECT_EQ(tapped.count(), 1);
    // A label laid over the button lets the touch through.
    button->setEnabled(true);
    auto* caption = new ui::Label(QRectF(0, 0, 200, 100));
    caption->setText("over everything");
    root.addSubview(caption);
    EXPECT_EQ(root.childAt(40, 25), button);
    QTest::mouseClick(root.windowHandle(), Qt::LeftButton, {}, QPoint(40, 25));
    EXPECT_EQ(tapped.count(), 2);
    // A system button's title shows in the tint colour.
    EXPECT_EQ(button->titleLabel()->textColor(), ui::Color::systemBlue());
}

}  // namespace
