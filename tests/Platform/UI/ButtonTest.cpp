/*
 * Tests the button view: its state fallback rules, how taps are sent by mouse and keyboard, sizing
 * to fit its title and image, and the tint rules for a system button's title colour. A Custom
 * button has values set per state, and a System button takes its title colour from the nearest
 * tint set on its superviews unless it has its own title colour. Taps are counted with a
 * QSignalSpy on `tapped`.
 */
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextField.h"

#include <QLineEdit>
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
    // Only Normal and Disabled get values. Selected gets none, so it shows the Normal ones.
    button.setImage(disabled, ui::Button::State::Disabled);

    EXPECT_EQ(button.titleLabel()->text(), "wk");
    EXPECT_EQ(button.titleLabel()->textColor(), ui::Color::blue());
    EXPECT_EQ(button.currentImage(), normal);
    button.setEnabled(false);
    EXPECT_EQ(button.state(), ui::Button::State::Disabled);
    EXPECT_EQ(button.titleLabel()->text(), "wk");  // no disabled title: the normal one
    EXPECT_EQ(button.titleLabel()->textColor(), ui::Color::gray());
    // In the Disabled state, the title colour and image come from the Disabled entries, while the
    // title falls back to Normal.
    EXPECT_EQ(button.currentImage(), disabled);
    button.setEnabled(true);
    button.setSelected(true);
    EXPECT_EQ(button.state(), ui::Button::State::Selected);
    // Selected has no image of its own, so the Normal image shows.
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
    // A disabled button ignores a click and also a direct sendActions(), so the count stays 1.
    button->sendActions();
    EXPECT_EQ(tapped.count(), 1);
    // A label laid over the button lets the touch through.
    button->setEnabled(true);
    auto* caption = new ui::Label(QRectF(0, 0, 200, 100));
    caption->setText("over everything");
    root.addSubview(caption);
    // The label is added after the button and covers the whole root, yet the button is still the
    // child hit at that point.
    EXPECT_EQ(root.childAt(40, 25), button);
    // The click goes through the window handle so it is delivered by position, the way a real
    // pointer would.
    QTest::mouseClick(root.windowHandle(), Qt::LeftButton, {}, QPoint(40, 25));
    EXPECT_EQ(tapped.count(), 2);
    // A system button's title shows in the tint colour.
    EXPECT_EQ(button->titleLabel()->textColor(), ui::Color::systemBlue());
}

TEST(ButtonTest, TabReachesItAndSpaceOrReturnTapsIt)
{
    ui::View root(QRectF(0, 0, 200, 100));
    auto* field = new ui::TextField(QRectF(10, 10, 180, 30));
    auto* button = new ui::Button(ui::Button::Type::System, QRectF(10, 50, 80, 30));
    button->setTitle("log in");
    root.addSubview(field);
    root.addSubview(button);
    root.show();
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    QSignalSpy tapped(button, &ui::Button::tapped);

    // A click taps without taking the focus from the field.
    field->becomeFirstResponder();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(40, 15));
    // A mouse tap leaves the text field as first responder.
    EXPECT_TRUE(field->isFirstResponder());
    QTest::keyClick(field->lineEdit(), Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(button, key);
    // One click plus Space, Return and Enter give 4 taps.
    EXPECT_EQ(tapped.count(), 4);
    button->setEnabled(false);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(tapped.count(), 4);
}

TEST(ButtonTest, SizedToFitItShowsItsWholeTitle)
{
    const ui::Image icon = ui::Image::fromQImage(QImage(12, 12, QImage::Format_ARGB32));
    struct Case {
        QString title;
        bool withImage;
    };
    for (const Case& c : {Case{"save", false}, Case{"cancel", false}, Case{"done", false}, Case{"+", false},
                          Case{"Back", true}}) {
        SCOPED_TRACE(c.title.toStdString());
        ui::Button button(ui::Button::Type::System);
        button.setTitleFont(ui::Font::systemFont(17));
        button.setTitle(c.title);
        if (c.withImage)
            button.setImage(icon);
        // layoutIfNeeded after sizeToFit places the title label, so its frame can be measured.
        button.sizeToFit();
        button.layoutIfNeeded();
        const QSizeF needed = button.titleLabel()->sizeThatFits(QSizeF());
        EXPECT_GE(button.titleLabel()->frame().width(), needed.width());
        // With an image, the button must be wide enough for both the title and the image side by
        // side, for example 12 more for the 12-pixel icon.
        EXPECT_GE(button.frame().width(), needed.width() + (c.withImage ? icon.size().width() : 0));
        EXPECT_GE(button.frame().height(), needed.height());
    }
}

TEST(ButtonTest, ASystemButtonsTitleFollowsTheTintWhereverItIsSet)
{
    ui::View outer(QRectF(0, 0, 200, 100));
    auto* inner = new ui::View(QRectF(0, 0, 200, 100));
    outer.addSubview(inner);
    auto* button = new ui::Button(ui::Button::Type::System, QRectF(10, 10, 80, 30));
    button->setTitle("done");
    inner->addSubview(button);
    EXPECT_EQ(button->titleLabel()->textColor(), ui::Color::systemBlue());

    // A tint set after the title, on a view around the button.
    outer.setTintColor(ui::Color::white());
    EXPECT_EQ(button->titleLabel()->textColor(), ui::Color::white());
    // The nearest tinted superview wins: the inner red beats the outer white.
    inner->setTintColor(ui::Color::red());
    EXPECT_EQ(button->titleLabel()->textColor(), ui::Color::red());
    // Clearing the inner tint lets the outer white apply again.
    inner->setTintColor(std::nullopt);
    EXPECT_EQ(button->titleLabel()->textColor(), ui::Color::white());

    // Moved out of the tinted views and into another one.
    button->removeFromSuperview();
    // Outside any tinted view, the title falls back to the default system blue.
    EXPECT_EQ(button->titleLabel()->textColor(), ui::Color::systemBlue());
    ui::View other(QRectF(0, 0, 200, 100));
    other.setTintColor(ui::Color::green());
    other.addSubview(button);
    EXPECT_EQ(button->titleLabel()->textColor(), ui::Color::green());

    // Its own title colour wins over any tint.
    button->setTitleColor(ui::Color::black());
    other.setTintColor(ui::Color::white());
    EXPECT_EQ(button->titleLabel()->textColor(), ui::Color::black());
}

}  // namespace
