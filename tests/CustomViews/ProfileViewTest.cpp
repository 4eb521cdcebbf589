/*
 * Checks ProfileView, which shows a user as one circular subview at the top centre. That subview
 * is a picture clipped to the circle when the user has one, and otherwise a label with the
 * initials; it is built again when the user, diameter or font size changes. Also checks
 * UserProfileNameView, which adds a short-name label under the disc. The fixture supplies known
 * users and a fixed screen.
 */
#include "CustomViews/ProfileView.h"
#include "CustomViews/UserProfileNameView.h"
#include "Helpers/TovraColor.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "ProfileViewsFixture.h"

#include <QImage>

namespace {

using ProfileViewTest = ProfileViewsFixture;

TEST_F(ProfileViewTest, InitialsDiscSitsAtTheTopCentred)
{
    ProfileView view(QRectF(0, 0, 100, 100));
    EXPECT_EQ(view.diameter(), 50);
    EXPECT_EQ(view.fontSize(), 20);
    view.setUser(knownUser("15550001", "Ann", "Bell"));
    ASSERT_EQ(view.subviews().size(), 1);
    auto* disc = qobject_cast<ui::Label*>(view.subviews().first());
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc, view.profileView());
    // Centred across 100 points: (100 − 50) / 2 = 25, and the corner radius is half the diameter.
    EXPECT_EQ(disc->frame(), QRectF(25, 0, 50, 50));
    EXPECT_EQ(disc->cornerRadius(), 25);
    EXPECT_TRUE(disc->clipsToBounds());
    // The initials are the first letters of the first and last names.
    EXPECT_EQ(disc->text(), "AB");
    EXPECT_EQ(disc->textColor(), ui::Color::white());
    EXPECT_EQ(disc->backgroundColor(), TovraColor::darkSlate());
    EXPECT_EQ(disc->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(disc->font().name(), "Lato-Light");
    EXPECT_EQ(disc->font().pointSize(), 20);

    // A larger disc with smaller type replaces the first one.
    view.setDiameter(100);
    view.setFontSize(8);
    ASSERT_EQ(view.subviews().size(), 1);
    // A diameter of 100 fills the whole width, so x becomes 0.
    EXPECT_EQ(view.subviews().first()->frame(), QRectF(0, 0, 100, 100));
    EXPECT_EQ(qobject_cast<ui::Label*>(view.subviews().first())->font().pointSize(), 8);
}

TEST_F(ProfileViewTest, NoUserEmptiesTheViewAndBuildsNothing)
{
    ProfileView view(QRectF(0, 0, 100, 100));
    view.setUser(knownUser("15550002", "Cy", QString()));
    ui::View* first = view.profileView();
    view.setUser(nullptr);
    EXPECT_TRUE(view.subviews().isEmpty());
    EXPECT_EQ(view.profileView(), first);  // still referred to, off the view
    // Without a user, changing the size or the type builds nothing.
    view.setDiameter(30);
    view.setFontSize(12);
    EXPECT_TRUE(view.subviews().isEmpty());

    // A user without a first name gets an empty dark slate disc.
    auto nameless = std::make_shared<User>();
    view.setUser(nameless);
    ASSERT_EQ(view.subviews().size(), 1);
    EXPECT_EQ(qobject_cast<ui::Label*>(view.subviews().first())->text(), QString());
}

TEST_F(ProfileViewTest, APictureIsClippedToTheCircle)
{
    ProfileView view(QRectF(0, 0, 50, 50));
    view.setUser(knownUser("15550003", "Di", "Eve", redPicture()));
    ASSERT_EQ(view.subviews().size(), 1);
    auto* picture = qobject_cast<ui::ImageView*>(view.subviews().first());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->contentMode(), ui::ContentMode::ScaleToFill);
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixelColor(25, 25), QColor(Qt::red));
    // (2, 2) lies about 32.5 points from the centre (25, 25), outside the 25-point radius, so it
    // stays transparent.
    EXPECT_EQ(shown.pixelColor(2, 2).alpha(), 0);
}

TEST_F(ProfileViewTest, NameViewShowsDiscAndShortNameAndKeepsThemForNoUser)
{
    UserProfileNameView view(QRectF(0, 0, 90, 72));
    view.setUser(knownUser("15550004", "Fay", "Gold"));
    ASSERT_NE(view.profileView(), nullptr);
    ASSERT_NE(view.nameLabel(), nullptr);
    EXPECT_EQ(view.subviews().size(), 2);
    // The disc is centred in 90 points: (90 − 50) / 2 = 20.
    EXPECT_EQ(view.profileView()->frame(), QRectF(20, 0, 50, 50));
    EXPECT_EQ(view.profileView()->cornerRadius(), 25);
    // The name band starts 3 points under the disc, at 53, and takes the remaining 72 − 53 = 19.
    EXPECT_EQ(view.nameLabel()->frame(), QRectF(0, 53, 90, 19));
    // The first name is followed by the last name's initial and a full stop.
    EXPECT_EQ(view.nameLabel()->text(), "Fay G.");
    EXPECT_EQ(view.nameLabel()->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(view.nameLabel()->font().name(), "Lato-Light");
    EXPECT_EQ(view.nameLabel()->font().pointSize(), 14);

    view.setUser(nullptr);
    // Clearing the user keeps both subviews and the old name text.
    EXPECT_EQ(view.subviews().size(), 2);
    EXPECT_EQ(view.nameLabel()->text(), "Fay G.");

    // A person without a short name gets an empty name band.
    view.setUser(knownUser("15550005", "Hal", QString()));
    EXPECT_EQ(view.subviews().size(), 2);
    EXPECT_EQ(view.nameLabel()->text(), QString());
}

}  // namespace
