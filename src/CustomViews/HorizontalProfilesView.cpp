/*
 * Turns a list of user names into a row of ProfileView discs, looking each name up in the user
 * database. setUsers stores the list and calls layoutProfiles, which places disc i at x = i times
 * the pitch. Each call builds discs for the whole stored list.
 */
#include "CustomViews/HorizontalProfilesView.h"

#include "CustomViews/ProfileView.h"
#include "Database/UserDatabase.h"

HorizontalProfilesView::HorizontalProfilesView(QWidget* parent) : HorizontalProfilesView(QRectF(), parent) {}

HorizontalProfilesView::HorizontalProfilesView(const QRectF& frame, QWidget* parent) : ui::View(frame, parent)
{
    setObjectName(QStringLiteral("horizontalProfilesView"));
}

HorizontalProfilesView::~HorizontalProfilesView() = default;

void HorizontalProfilesView::setUsers(const std::optional<QStringList>& users)
{
    m_users = users;
    layoutProfiles();
}

void HorizontalProfilesView::layoutProfiles()
{
    // No list adds nothing and leaves any discs already shown.
    if (!m_users)
        return;
    for (qsizetype i = 0; i < m_users->size(); ++i) {
        // Three users give discs at x 0, 25 and 50, each 20 wide, so neighbours are 5 points
        // apart.
        auto* disc = new ProfileView(QRectF(double(i) * discPitch, 0, discDiameter, discDiameter));
        // Diameter and font size are set before the user. With no user yet, each setter builds
        // nothing, so the disc is built once, when setUser runs.
        disc->setDiameter(discDiameter);
        disc->setFontSize(initialsSize);
        // A name the database does not know leaves its disc without a user. That disc shows
        // nothing but still takes its slot.
        if (std::shared_ptr<User> user = UserDatabase::getUser(m_users->at(i)))
            disc->setUser(user);
        addSubview(disc);
    }
    // A plain view keeps its size: the row is not fitted to its discs.
    sizeToFit();
}
