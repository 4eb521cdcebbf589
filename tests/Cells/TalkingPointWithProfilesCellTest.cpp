/*
 * Checks how the talking point cell lays out its text and the row of profile discs beneath it. The
 * text wraps at the screen width less 97, which is 278 points at 375. A row's height is the text's
 * height plus 40, or plus 65 once anyone is listed. The stack inside the cell holds the label on
 * top and the disc row below it, and drops the disc row when nobody is listed. For long disc rows
 * the stack widens past the text, up to the cell's edge less 24.
 */
#include "CellsFixture.h"

#include "Cells/TalkingPointWithProfilesCell.h"
#include "CustomViews/HorizontalProfilesView.h"
#include "CustomViews/ProfileView.h"

#include <memory>

namespace {

using TalkingPointWithProfilesCellTest = CellsFixture;

const QString shortText = QStringLiteral("budget");
const QString longText = QStringLiteral(
    "go through every line of next year's budget, department by department, and agree on what we cut first");

// The height of the point's text wrapped as the row wraps it.
double textHeight(const QString& text, double width)
{
    ui::Label label;
    label.setNumberOfLines(0);
    label.setLineBreakMode(ui::Label::LineBreakMode::WordWrapping);
    label.setFont(ui::Font::systemFont(14, ui::Font::Weight::Light));
    label.setText(text);
    label.setFrame(QRectF(0, 0, width, 0));
    label.sizeToFit();
    return label.frame().height();
}

TEST_F(TalkingPointWithProfilesCellTest, RowHeightIsTheTextsWithRoomForDiscs)
{
    const double width = 375 - 97;
    const double oneLine = textHeight(shortText, width);
    ASSERT_GT(oneLine, 0);
    ASSERT_GT(textHeight(longText, width), 2 * oneLine);  // wraps at the screen's width less 97
    // Listing anyone adds 25 to the height, 65 against 40: the 5-point gap and the 20-point disc
    // row that the stack test below measures.
    const struct {
        QString text;
        QStringList users;
        double height;
    } cases[] = {
        {shortText, {}, oneLine + 40},
        {shortText, {people[0]}, oneLine + 65},
        {longText, {}, textHeight(longText, width) + 40},
        {longText, people, textHeight(longText, width) + 65},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TalkingPointWithProfilesCell::heightForTalkingPoint(TalkingPoint(c.text, c.users)),
                         c.height)
            << c.text.size() << " " << c.users.size();
}

TEST_F(TalkingPointWithProfilesCellTest, StackHoldsTheTextAndTheDiscsBelowIt)
{
    std::unique_ptr<TalkingPointWithProfilesCell> cell(TalkingPointWithProfilesCell::make());
    LabelAboveViewView* stack = cell->textWithProfilesView();
    ASSERT_NE(stack, nullptr);

    cell->setTalkingPoint(std::make_shared<TalkingPoint>(longText, people));
    ui::Label* label = stack->topLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), longText);
    EXPECT_EQ(label->frame(), QRectF(0, 0, 375 - 97, textHeight(longText, 375 - 97)));
    auto* discs = qobject_cast<HorizontalProfilesView*>(stack->bottomView());
    ASSERT_NE(discs, nullptr);
    // The disc row starts 5 points below the text.
    EXPECT_EQ(discs->frame().topLeft(), QPointF(0, label->frame().height() + 5));
    // Three discs for `people`, spaced 25 apart and 20 wide, so the row spans 2 × 25 + 20 = 70.
    EXPECT_EQ(discs->findChildren<ProfileView*>().size(), 3);
    // The row of discs covers its discs, so that they show.
    EXPECT_EQ(discs->frame().size(), QSizeF(2 * 25 + 20, 20));
    // Stack height is the text's height plus 25: the 5-point gap and the 20-point discs.
    EXPECT_EQ(stack->frame().height(), label->frame().height() + 25);
    EXPECT_EQ(stack->subviews(), (QList<ui::View*>{label, discs}));

    // Reused for a point that concerns nobody: the discs go.
    QPointer<ui::View> oldDiscs = discs;
    cell->setTalkingPoint(std::make_shared<TalkingPoint>(shortText));
    EXPECT_EQ(stack->bottomView(), nullptr);
    ASSERT_EQ(stack->subviews().size(), 1);
    EXPECT_EQ(stack->subviews()[0], stack->topLabel());
    EXPECT_EQ(stack->frame().height(), stack->topLabel()->frame().height());
    // The old disc row is either deleted or detached from the stack.
    EXPECT_TRUE(oldDiscs.isNull() || oldDiscs->superview() == nullptr);
}

TEST_F(TalkingPointWithProfilesCellTest, DiscsRunOnPastTheTextUpToTheCellsEdge)
{
    // n discs span (n − 1) × 25 + 20. Eleven take 270, within the text's 278, so the stack keeps
    // that width. Twelve take 295 and widen the stack. Sixteen would take 395, so the stack stops
    // at 375 − 24 = 351 and only 14 discs fit whole.
    const struct {
        qsizetype people;
        double stackWidth;
        qsizetype wholeDiscs;
    } cases[] = {
        {11, 375 - 97, 11},
        {12, 11 * 25 + 20, 12},
        {16, 375 - 24, 14},  // the fifteenth reaches past the cell's edge
    };
    for (const auto& c : cases) {
        std::unique_ptr<TalkingPointWithProfilesCell> cell(TalkingPointWithProfilesCell::make());
        cell->setFrame(QRectF(0, 0, 375, 100));
        QStringList users;
        for (qsizetype i = 0; i < c.people; ++i)
            users.append(people[i % people.size()]);
        cell->setTalkingPoint(std::make_shared<TalkingPoint>(shortText, users));
        cell->layoutIfNeeded();

        LabelAboveViewView* stack = cell->textWithProfilesView();
        EXPECT_EQ(stack->frame().width(), c.stackWidth) << c.people;
        EXPECT_EQ(stack->topLabel()->frame().width(), 375 - 97) << "the text wraps where it did";
        // A disc counts only if its frame, moved into cell coordinates through the stack and the
        // disc row, lies wholly inside the visible part of the stack.
        const QRectF shown = stack->frame().intersected(cell->bounds());
        qsizetype whole = 0;
        for (const ProfileView* disc : stack->bottomView()->findChildren<ProfileView*>()) {
            const QRectF inCell =
                disc->frame().translated(stack->frame().topLeft() + stack->bottomView()->frame().topLeft());
            whole += shown.contains(inCell) ? 1 : 0;
        }
        EXPECT_EQ(whole, c.wholeDiscs) << c.people;
    }
}

TEST_F(TalkingPointWithProfilesCellTest, NoPointOrNoStackKeepsWhatIsShown)
{
    std::unique_ptr<TalkingPointWithProfilesCell> cell(TalkingPointWithProfilesCell::make());
    cell->setTalkingPoint(std::make_shared<TalkingPoint>(shortText));
    ui::Label* shown = cell->textWithProfilesView()->topLabel();
    cell->setTalkingPoint(nullptr);
    // A null point leaves the earlier label in place.
    EXPECT_EQ(cell->textWithProfilesView()->topLabel(), shown);

    TalkingPointWithProfilesCell bare;
    bare.setTalkingPoint(std::make_shared<TalkingPoint>(shortText));
    // Without a prototype there is no stack, yet the point is still stored.
    EXPECT_EQ(bare.textWithProfilesView(), nullptr);
    EXPECT_EQ(bare.talkingPoint()->text(), shortText);
}

}  // namespace
