/*
 * Covers Label's coloured runs over an attributed string, how it draws them, and how sizeToFit
 * sizes single-line and multi-line labels. Run ranges count UTF-16 code units, and characters
 * without a run fall back to the label's text colour. Setting plain text drops the attributed
 * string.
 */
#include "Platform/UI/Label.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

const ui::Color grey(0.592, 0.592, 0.592);

TEST(LabelTest, ColourRunsCountUtf16CodeUnits)
{
    // A title with a character outside the basic plane (two code units), then a mark coloured from the end.
    const QString title = QString::fromUtf8("Hi \xF0\x9F\x98\x80");
    const QString text = title + " (draft)";
    ui::AttributedString attributed(text);
    const qsizetype length = attributed.length();
    // The length is 3 for "Hi ", 2 for the surrogate pair and 8 for " (draft)".
    ASSERT_EQ(length, 13);
    // Black covers indices 0 to 4 (length - 8 = 5 units) and grey covers 6 to 12, which leaves
    // index 5 without a run.
    attributed.addForegroundColor(ui::Color::black(), 0, length - 8);
    attributed.addForegroundColor(grey, length - 7, 7);
    attributed.addForegroundColor(ui::Color::red(), 20, 5);  // outside the text: ignored, no crash

    ui::Label label;
    label.setTextColor(ui::Color::blue());
    label.setAttributedText(attributed);
    EXPECT_EQ(label.text(), text);

    const struct {
        qsizetype index;
        ui::Color colour;
    } cases[] = {
        {0, ui::Color::black()},
        {3, ui::Color::black()},   // high surrogate
        {4, ui::Color::black()},   // low surrogate
        {5, ui::Color::blue()},    // the blank has no run: the label's colour
        {6, grey},                 // "("
        {12, grey},                // ")"
    };
    for (const auto& c : cases)
        EXPECT_EQ(label.colorAt(c.index), c.colour) << c.index;

    label.setText("plain");
    EXPECT_FALSE(label.attributedText().has_value());
    // Index 0 now reports the label's own colour again.
    EXPECT_EQ(label.colorAt(0), ui::Color::blue());
}

TEST(LabelTest, DrawsEachRunInItsColour)
{
    ui::AttributedString attributed("MMMM MMMM");
    attributed.addForegroundColor(ui::Color::red(), 5, 4);
    ui::Label label(QRectF(0, 0, 200, 40));
    label.setFont(ui::Font::systemFont(30));
    label.setTextColor(ui::Color::blue());
    label.setAttributedText(attributed);
    const QImage image = label.grab().toImage();
    bool leftBlue = false;
    bool rightRed = false;
    bool leftRed = false;
    // Half the natural text width splits the two words; the red run starts at index 5, so no red
    // may appear left of the split.
    const double split = label.sizeThatFits(QSizeF()).width() * 0.5;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The thresholds accept only strongly red or strongly blue, mostly opaque pixels, so
            // blended edge pixels count as neither.
            const bool red = pixel.red() > 200 && pixel.blue() < 60 && pixel.alpha() > 200;
            const bool blue = pixel.blue() > 200 && pixel.red() < 60 && pixel.alpha() > 200;
            if (x < split) {
                leftBlue |= blue;
                leftRed |= red;
            } else {
                rightRed |= red;
            }
        }
    }
    EXPECT_TRUE(leftBlue);
    EXPECT_TRUE(rightRed);
    EXPECT_FALSE(leftRed);
}

TEST(LabelTest, MultiLineLabelSizedToFitKeepsItsWidthAndWraps)
{
    ui::Label label;
    label.setNumberOfLines(0);
    label.setLineBreakMode(ui::Label::LineBreakMode::WordWrapping);
    label.setFont(ui::Font::systemFont(14, ui::Font::Weight::Light));
    label.setText("one");
    // The zero height is only a starting point; sizeToFit keeps the width of 120 and grows just
    // the height.
    label.setFrame(QRectF(0, 0, 120, 0));
    label.sizeToFit();
    const double oneLine = label.frame().height();
    EXPECT_GT(oneLine, 10);
    EXPECT_EQ(label.frame().width(), 120);

    label.setText("a talking point long enough to need several lines at this width");
    label.setFrame(QRectF(0, 0, 120, 0));
    label.sizeToFit();
    EXPECT_EQ(label.frame().width(), 120);
    // Allows one point less than three lines for rounding.
    EXPECT_GE(label.frame().height(), 3 * oneLine - 1);

    // Explicit line breaks count as lines, and an unbreakable word wraps anywhere.
    label.setText("x\ny\nz");
    label.setFrame(QRectF(0, 0, 120, 0));
    label.sizeToFit();
    EXPECT_NEAR(label.frame().height(), 3 * oneLine, 2);
    // Sixty W characters with no break point must still wrap within 120.
    label.setText(QString(60, 'W'));
    label.setFrame(QRectF(0, 0, 120, 0));
    label.sizeToFit();
    EXPECT_GT(label.frame().height(), oneLine * 2);
}

TEST(LabelTest, SingleLineSizeToFitTakesTheTextWidth)
{
    ui::Label label(QRectF(5, 5, 10, 10));
    label.setText("Hello");
    label.sizeToFit();
    EXPECT_EQ(label.frame().topLeft(), QPointF(5, 5));
    EXPECT_GT(label.frame().width(), 20);
    const double width = label.frame().width();
    label.setNumberOfLines(2);
    label.setFrame(QRectF(0, 0, 200, 0));
    label.sizeToFit();
    EXPECT_EQ(label.frame().width(), 200);
    label.setText(QString());
    // Empty text fits in a zero size, whatever room is offered.
    EXPECT_EQ(label.sizeThatFits(QSizeF(200, 100)), QSizeF(0, 0));
    EXPECT_LT(width, 200);
}

}  // namespace
