/*
 * Sets up shared state for the profile view tests. SetUp gives the main screen a size of 320 by
 * 568 and authorizes contacts, and TearDown restores the default screen size. Its helpers add
 * users to UserDatabase so views can find them by user name.
 */
#include "ProfileViewsFixture.h"

#include "Database/UserDatabase.h"
#include "Platform/Contacts/ContactStore.h"
#include "Platform/UI/Screen.h"

#include "Support/PictureData.h"

void ProfileViewsFixture::SetUp()
{
    ui::Screen::main().setBounds(QRectF(0, 0, 320, 568));
    contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::Authorized);
}

void ProfileViewsFixture::TearDown()
{
    ui::Screen::main().setBounds(QRectF(QPointF(0, 0), ui::Screen::defaultSize));
}

std::shared_ptr<User> ProfileViewsFixture::knownUser(const QString& username, const QString& first,
                                                     const QString& last, const QByteArray& pictureData)
{
    auto user = std::make_shared<User>();
    user->setUsername(username);
    user->setFirstName(first);
    // A null last name is left unset, while an empty one is still stored.
    if (!last.isNull())
        user->setLastName(last);
    if (!pictureData.isEmpty())
        user->setProfileImageData(pictureData);
    UserDatabase::addUser(user);
    return user;
}

QByteArray ProfileViewsFixture::redPicture()
{
    return pngPicture(QSize(40, 40), Qt::red);
}
