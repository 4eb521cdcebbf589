/*
 * Tests how the talking-point summary screen fills its outlets. The point's text goes to a label
 * and to one console line starting "talking point text: ". The relevant users fill a scroll strip
 * with one name view each, and a "nobody" label shows only when no user is relevant. One test sets
 * the point before connecting the outlets in every possible order. Another shows the strip stays
 * empty until the label is connected. A third uses the storyboard screen and then sets a second
 * point.
 */
#include "CustomViews/UserProfileNameView.h"
#include "CustomViews/UserScrollView.h"
#include "Platform/UI/Label.h"
#include "Storyboard/MainStoryboard.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "Support/ConsoleCapture.h"
#include "Support/TemporaryDataFolder.h"
#include "Support/TestScreen.h"
#include "ViewControllers/TalkingPointSummaryTableViewController.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The screen's own lines, without those of the strip of people.
QStringList textLines(const ConsoleCapture& console)
{
    // The `^` anchor keeps only lines that begin with the prefix.
    return console.lines().filter(QRegularExpression(QStringLiteral("^talking point text: ")));
}

enum class Outlet { TextLabel, UsersView, UsersLabel };

struct DetailCase {
    const char* name;
    QStringList relevantUsers;
};

class TalkingPointSummaryOutletsTest : public ::testing::TestWithParam<DetailCase> {};

// The point arrives first; the end state is the same whichever order the outlets are connected in.
TEST_P(TalkingPointSummaryOutletsTest, TheEndStateDoesNotDependOnTheOrderOfConnection)
{
    TemporaryDataFolder folder;
    // The array starts in sorted order, which `std::next_permutation` needs to visit all 3! = 6
    // orders before it returns false.
    std::array<Outlet, 3> order{Outlet::TextLabel, Outlet::UsersView, Outlet::UsersLabel};
    do {
        // Console, screen and views are rebuilt for each order, so no order sees text or users
        // left from another.
        ConsoleCapture console;
        TalkingPointSummaryTableViewController screen;
        screen.setTalkingPoint(std::make_shared<TalkingPoint>(QStringLiteral("Budget"), GetParam().relevantUsers));
        ui::Label text;
        UserScrollView strip(QRectF(0, 0, 320, 100));
        ui::Label nobody;
        for (Outlet outlet : order) {
            if (outlet == Outlet::TextLabel)
                screen.setTalkingPointLabel(&text);
            else if (outlet == Outlet::UsersView)
                screen.setRelevantUsersView(&strip);
            else
                screen.setRelevantUsersLabel(&nobody);
        }
        const bool concernsSomebody = !GetParam().relevantUsers.isEmpty();
        EXPECT_EQ(text.text(), "Budget");
        // Exactly one text line means the text is written once, whichever outlet arrives last.
        EXPECT_EQ(textLines(console), QStringList{"talking point text: Budget"});
        EXPECT_EQ(nobody.isHidden(), concernsSomebody);
        // One name view per relevant user: two for TwoPeople, none for Nobody.
        EXPECT_EQ(strip.findChildren<UserProfileNameView*>().size(), GetParam().relevantUsers.size());
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Points, TalkingPointSummaryOutletsTest,
                         ::testing::Values(DetailCase{"TwoPeople", {"5550001", "5550002"}},
                                           DetailCase{"Nobody", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TalkingPointSummaryTableViewControllerTest, TheUsersViewAloneDoesNothingUntilTheLabelIsConnected)
{
    TemporaryDataFolder folder;
    TalkingPointSummaryTableViewController screen;
    screen.setTalkingPoint(std::make_shared<TalkingPoint>(QStringLiteral("Budget"), QStringList{"5550001"}));
    UserScrollView strip(QRectF(0, 0, 320, 100));
    screen.setRelevantUsersView(&strip);
    // With only the strip connected, its users stay unset; they are filled once the nobody label
    // is connected too.
    EXPECT_FALSE(strip.users());
    ui::Label nobody;
    screen.setRelevantUsersLabel(&nobody);
    EXPECT_EQ(strip.users(), QStringList{"5550001"});
    EXPECT_TRUE(nobody.isHidden());
}

TEST(TalkingPointSummaryTableViewControllerTest, TheStoryboardScreenShowsThePointAndASecondPointIsWrittenAgain)
{
    TestScreen testScreen;
    TemporaryDataFolder folder;
    ConsoleCapture console;
    // The unique_ptr owns the storyboard-built screen and deletes it at the end of the test.
    std::unique_ptr<TalkingPointSummaryTableViewController> screen(
        MainStoryboard::shared().instantiate<TalkingPointSummaryTableViewController>(
            scene::talkingPointSummaryTableViewController));
    ASSERT_TRUE(screen);
    screen->setTalkingPoint(std::make_shared<TalkingPoint>(QStringLiteral("A long talking point that wraps onto more "
                                                                          "than one line of the screen"),
                                                           QStringList{}));
    screen->loadViewIfNeeded();
    ASSERT_NE(screen->talkingPointLabel(), nullptr);
    ASSERT_NE(screen->relevantUsersLabel(), nullptr);
    EXPECT_TRUE(screen->talkingPointLabel()->text().startsWith("A long talking point"));
    // A frame taller than 1.5 times the font's point size shows the long text wraps onto more than
    // one line.
    EXPECT_GT(screen->talkingPointLabel()->frame().height(), screen->talkingPointLabel()->font().pointSize() * 1.5);
    // The point has no relevant users, so the nobody label stays visible.
    EXPECT_FALSE(screen->relevantUsersLabel()->isHidden());
    EXPECT_EQ(textLines(console).size(), 1);

    // Setting a new point on a loaded screen writes the text line again, hides the nobody label
    // and replaces the strip's users.
    screen->setTalkingPoint(std::make_shared<TalkingPoint>(QStringLiteral("Next"), QStringList{"5550002"}));
    EXPECT_EQ(textLines(console).last(), "talking point text: Next");
    EXPECT_TRUE(screen->relevantUsersLabel()->isHidden());
    EXPECT_EQ(screen->relevantUsersView()->users(), QStringList{"5550002"});
}

}  // namespace
