/*
 * Checks two rows of people built from user names. UserScrollView places one 90 by 72 name view
 * per name; it centres them when there are two or fewer, insets them when there are more, and logs
 * its views when the list is cleared. HorizontalProfilesView places square discs as high as the
 * view, 25 points apart, and adds them to the ones already there. Names missing from the database
 * still get an empty slot.
 */
#include "CustomViews/HorizontalProfilesView.h"
#include "CustomViews/ProfileView.h"
#include "CustomViews/UserProfileNameView.h"
#include "CustomViews/UserScrollView.h"
#include "ProfileViewsFixture.h"
#include "Support/ConsoleCapture.h"

namespace {

using UserScrollViewTest = ProfileViewsFixture;

// Lists each subview's x position in order, which shows where each item was placed.
QList<double> itemXs(const ui::View& view)
{
    QList<double> xs;
    for (const ui::View* item : view.subviews())
        xs << item->frame().x();
    return xs;
}

TEST_F(UserScrollViewTest, ItemsAreCentredForFewPeopleAndInsetForMore)
{
    knownUser("15551001", "Ann", "Bell");
    knownUser("15551002", "Bo", "Cole");
    knownUser("15551003", "Cy", "Dunn");
    // Items are 100 points apart. One item sits at (320 − 90) / 2 = 115 and two start at (320 −
    // 190) / 2 = 65. Three start at 42, which widens the content to 42 + 3 · 90 + 2 · 10 + 42 =
    // 374.
    const struct {
        QStringList names;
        QList<double> xs;
        double contentWidth;
    } cases[] = {
        {{}, {}, 320},
        {{"15551001"}, {115}, 320},
        {{"15551001", "15551002"}, {65, 165}, 320},
        {{"15551001", "15551002", "15551003"}, {42, 142, 242}, 374},
    };
    UserScrollView view(QRectF(0, 0, 320, 100));
    // The same view is reused, so each assignment must replace the previous items.
    for (const auto& c : cases) {
        view.setUsers(c.names);
        EXPECT_EQ(itemXs(view), c.xs) << c.names.size();
        EXPECT_EQ(view.contentSize(), QSizeF(c.contentWidth, 100)) << c.names.size();
        for (const ui::View* item : view.subviews()) {
            // Items are centred vertically: (100 − 72) / 2 = 14.
            EXPECT_EQ(item->frame().y(), 14);
            EXPECT_EQ(item->frame().size(), QSizeF(90, 72));
        }
    }
}

TEST_F(UserScrollViewTest, AnUnknownNameLeavesAnEmptySlot)
{
    knownUser("15551011", "Ann", "Bell");
    knownUser("15551013", "Cy", "Dunn");
    UserScrollView view(QRectF(0, 0, 320, 100));
    view.setUsers(QStringList{"15551011", "15559999", "15551013"});
    const QList<ui::View*> items = view.subviews();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(itemXs(view), (QList<double>{42, 142, 242}));
    EXPECT_NE(qobject_cast<UserProfileNameView*>(items[0])->user(), nullptr);
    EXPECT_EQ(qobject_cast<UserProfileNameView*>(items[1])->user(), nullptr);
    // The empty slot keeps its place but holds no disc and no name.
    EXPECT_TRUE(items[1]->subviews().isEmpty());
    EXPECT_EQ(qobject_cast<UserProfileNameView*>(items[2])->nameLabel()->text(), "Cy D.");
}

TEST_F(UserScrollViewTest, NoListRemovesEveryItemAndLogsFourLines)
{
    knownUser("15551021", "Ann", "Bell");
    UserScrollView view(QRectF(0, 0, 320, 100));
    view.setUsers(QStringList{"15551021"});
    const QSizeF contentSize = view.contentSize();
    ConsoleCapture console;
    view.setUsers(std::nullopt);
    EXPECT_TRUE(view.subviews().isEmpty());
    EXPECT_EQ(view.contentSize(), contentSize);  // not changed without a list
    const QStringList lines = console.lines();
    // The four lines give the views and the count before and after the removal.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("views: [UserProfileNameView("));
    EXPECT_EQ(lines[1], "count: 1");
    EXPECT_EQ(lines[2], "updated views: []");
    EXPECT_EQ(lines[3], "updated count: 0");
}

using HorizontalProfilesViewTest = ProfileViewsFixture;

TEST_F(HorizontalProfilesViewTest, EveryAssignmentAddsDiscsOverTheOldOnes)
{
    knownUser("15552001", "Ann", "Bell");
    knownUser("15552002", "Bo", "Cole");
    knownUser("15552004", "Di", "Eve");
    HorizontalProfilesView view(QRectF(10, 5, 200, 20));
    view.setUsers(std::nullopt);
    EXPECT_TRUE(view.subviews().isEmpty());
    view.setUsers(QStringList{"15552001", "15552002", "15559998", "15552004"});
    // Each disc is 20 points wide with a 5-point gap, and the empty slot for the unknown name
    // counts too.
    EXPECT_EQ(itemXs(view), (QList<double>{0, 25, 50, 75}));
    for (const ui::View* slot : view.subviews())
        EXPECT_EQ(slot->frame().size(), QSizeF(20, 20));
    auto* first = qobject_cast<ProfileView*>(view.subviews()[0]);
    ASSERT_NE(first->profileView(), nullptr);
    EXPECT_EQ(first->profileView()->frame(), QRectF(0, 0, 20, 20));
    // The disc fills its 20-point slot, so its corner radius is 10.
    EXPECT_EQ(first->profileView()->cornerRadius(), 10);
    EXPECT_TRUE(view.subviews()[2]->subviews().isEmpty());  // unknown name: an empty slot

    view.setUsers(QStringList{"15552001", "15552002"});
    // The second list starts again at x 0, so its discs lie over the first two, and nothing is
    // removed.
    EXPECT_EQ(itemXs(view), (QList<double>{0, 25, 50, 75, 0, 25}));
    EXPECT_EQ(view.frame(), QRectF(10, 5, 200, 20));  // a plain view keeps its size
}

}  // namespace
