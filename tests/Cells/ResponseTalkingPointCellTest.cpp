/*
 * Tests the response talking point cell. Marking a point relevant switches its label between the
 * light and semibold faces at the same size and shows the tick. A null point clears the text, and
 * a font family without the wanted face falls back to a default label's font. Longer text makes
 * the fitted row taller. Each test sets up a test screen before making the cell.
 */
#include "Cells/ResponseTalkingPointCell.h"
#include "Support/TestScreen.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ResponseTalkingPointCellTest, TickingSwitchesTheFaceAndTheTickAtTheSameSize)
{
    TestScreen screen;
    std::unique_ptr<ResponseTalkingPointCell> cell(ResponseTalkingPointCell::make());
    cell->setTalkingPoint(std::make_shared<TalkingPoint>(QStringLiteral("Budget")));
    // The size the prototype gives the label, which every face switch must keep.
    const double size = cell->talkingPointLabel()->font().pointSize();

    struct Step {
        bool relevant;
        const char* face;
    };
    // Two rounds of off and on check each switch in both directions, including from a state the
    // cell itself set.
    for (const Step& step : {Step{false, "Lato-Light"}, Step{true, "Lato-Semibold"}, Step{false, "Lato-Light"},
                             Step{true, "Lato-Semibold"}}) {
        cell->setIsRelevant(step.relevant);
        EXPECT_EQ(cell->talkingPointLabel()->font().name(), step.face);
        EXPECT_EQ(cell->talkingPointLabel()->font().pointSize(), size);
        EXPECT_EQ(cell->checkmarkView()->isHidden(), !step.relevant);
        EXPECT_EQ(cell->talkingPointLabel()->text(), "Budget");
    }
}

TEST(ResponseTalkingPointCellTest, NoPointClearsTheTextAndAFamilyWithoutTheFaceFallsBackToTheDefaultFont)
{
    TestScreen screen;
    std::unique_ptr<ResponseTalkingPointCell> cell(ResponseTalkingPointCell::make());
    cell->setTalkingPoint(std::make_shared<TalkingPoint>(QStringLiteral("Budget")));
    cell->setTalkingPoint(nullptr);
    EXPECT_TRUE(cell->talkingPointLabel()->text().isEmpty());

    const std::optional<ui::Font> mono = ui::Font::named(QStringLiteral("DejaVu Sans-Bold"), 30);
    // ASSERT_TRUE stops the test when this font is not available, since the fallback check depends
    // on it.
    ASSERT_TRUE(mono);
    cell->talkingPointLabel()->setFont(*mono);
    cell->setIsRelevant(true);
    EXPECT_EQ(cell->talkingPointLabel()->font(), ui::Label().font());
}

TEST(ResponseTalkingPointCellTest, ALongPointMakesTheRowTaller)
{
    TestScreen screen;
    std::unique_ptr<ResponseTalkingPointCell> cell(ResponseTalkingPointCell::make());
    cell->setTalkingPoint(std::make_shared<TalkingPoint>(QStringLiteral("Short")));
    // Fitting at width 320 with height 0 leaves the height free, so only the wrapped text decides
    // it.
    const double oneLine = cell->sizeThatFits(QSizeF(320, 0)).height();
    cell->setTalkingPoint(std::make_shared<TalkingPoint>(
        QStringLiteral("A talking point long enough to wrap onto a second and maybe a third line of the row")));
    EXPECT_GT(cell->sizeThatFits(QSizeF(320, 0)).height(), oneLine);
}

}  // namespace
