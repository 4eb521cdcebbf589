/*
 * Checks the name logic of User: writing a full name splits it into first and last names, and the
 * short name and initials are derived from those names. It also checks that a profile image comes
 * only from data that decodes, and fixes the debug description.
 */
#include "Model/User.h"
#include "Support/PictureData.h"

#include <gtest/gtest.h>

namespace {

using Text = std::optional<QString>;

// Woman technologist: three code points, one character.
const QString emoji = QString::fromUtf8("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb");

TEST(User, WritingTheFullNameSplitsAtBlanks)
{
    struct Case {
        Text lastNameBefore;
        Text written;
        Text firstName;
        Text lastName;
        Text fullNameAfter;
    };
    // The split happens only at single spaces, and only the first two parts are kept, so "Ann Bell
    // Carter" drops "Carter". A double space gives an empty last name, and a tab does not split at
    // all. A name with no space sets only the first name, so an earlier last name stays. An absent
    // full name clears the first name and keeps the last. The full name is read back only when
    // both parts are present.
    const std::vector<Case> cases = {
        {std::nullopt, "Ann Bell Carter", "Ann", "Bell", "Ann Bell"},
        {std::nullopt, "Ann", "Ann", std::nullopt, std::nullopt},
        {"Old", "Ann", "Ann", "Old", "Ann Old"},
        {std::nullopt, "Ann  Bell", "Ann", "", "Ann "},
        {std::nullopt, "Ann\tBell", "Ann\tBell", std::nullopt, std::nullopt},
        {std::nullopt, "", "", std::nullopt, std::nullopt},
        {std::nullopt, " Bell", "", "Bell", " Bell"},
        {"Old", std::nullopt, std::nullopt, "Old", std::nullopt},
    };
    for (const Case& c : cases) {
        User user;
        user.setLastName(c.lastNameBefore);
        user.setFullName(c.written);
        const std::string name = c.written.value_or("(absent)").toStdString();
        EXPECT_EQ(user.firstName(), c.firstName) << name;
        EXPECT_EQ(user.lastName(), c.lastName) << name;
        EXPECT_EQ(user.fullName(), c.fullNameAfter) << name;
    }
}

TEST(User, ShortNameAndInitialsFromTheNames)
{
    struct Case {
        Text firstName;
        Text lastName;
        Text shortName;
        Text initials;
    };
    // The short name needs a non-empty last name but accepts an empty first name, as " B." shows.
    // The initials need a non-empty first name and drop an empty last name. Case is never changed.
    // As the emoji cases show, a character made of several code points is taken whole.
    const std::vector<Case> cases = {
        {"Ann", "Bell", "Ann B.", "AB"},
        {"Ann", "", std::nullopt, "A"},
        {"Ann", std::nullopt, std::nullopt, "A"},
        {"", "Bell", " B.", std::nullopt},
        {std::nullopt, "Bell", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"ann", "bell", "ann b.", "ab"},
        {emoji + "Ann", emoji + "Bell", emoji + "Ann " + emoji + ".", emoji + emoji},
        {QString::fromUtf8("E\xcc\x81mile"), QString::fromUtf8("\xc3\x89tienne"),
         QString::fromUtf8("E\xcc\x81mile \xc3\x89."), QString::fromUtf8("E\xcc\x81\xc3\x89")},
    };
    for (const Case& c : cases) {
        User user;
        user.setFirstName(c.firstName);
        user.setLastName(c.lastName);
        const std::string name = c.firstName.value_or("-").toStdString() + "/" + c.lastName.value_or("-").toStdString();
        EXPECT_EQ(user.shortName(), c.shortName) << name;
        EXPECT_EQ(user.initials(), c.initials) << name;
    }
}

TEST(User, ProfileImageOnlyFromDecodableData)
{
    const QByteArray png = pngPicture(QSize(4, 3), Qt::red);

    // A user with no data, data that is not an image, and empty data all give no image.
    User user;
    EXPECT_EQ(user.profileImage(), std::nullopt);
    user.setProfileImageData(QByteArray("not an image"));
    EXPECT_EQ(user.profileImage(), std::nullopt);
    user.setProfileImageData(QByteArray());
    EXPECT_EQ(user.profileImage(), std::nullopt);
    user.setProfileImageData(png);
    ASSERT_TRUE(user.profileImage());
    // A decodable PNG gives an image whose size, as a QSizeF, equals its 4 by 3 pixels.
    EXPECT_EQ(user.profileImage()->size(), QSizeF(4, 3));
}

TEST(User, DescriptionShowsNamesAndUsernameInDebugForm)
{
    User user;
    // Each absent name shows as nil. A present one shows as Optional("...") with quotes escaped,
    // and the username goes in parentheses.
    EXPECT_EQ(user.description(), "nil nil (nil)");
    user.setFirstName("Ann \"A\"");
    user.setLastName("");
    user.setUsername("5550001");
    EXPECT_EQ(user.description(), "Optional(\"Ann \\\"A\\\"\") Optional(\"\") (Optional(\"5550001\"))");
}

}  // namespace
