/*
 * Builds a user's disc with their name label beneath it, rebuilding both on every setUser.
 * updateProfileView deletes the previous pair outright rather than detaching it, and sizes the new
 * pair from the current frame.
 */
#include "CustomViews/UserProfileNameView.h"

#include "CustomViews/ProfileView.h"

UserProfileNameView::UserProfileNameView(QWidget* parent) : UserProfileNameView(QRectF(), parent) {}

UserProfileNameView::UserProfileNameView(const QRectF& frame, QWidget* parent) : ui::View(frame, parent)
{
    setObjectName(QStringLiteral("userProfileNameView"));
}

UserProfileNameView::~UserProfileNameView() = default;

void UserProfileNameView::setUser(const std::shared_ptr<User>& user)
{
    m_user = user;
    updateProfileView();
}

void UserProfileNameView::updateProfileView()
{
    // Without a user, nothing is deleted or rebuilt.
    if (!m_user)
        return;
    // The QPointers are null when nothing was built or it was already destroyed, and deleting null
    // does nothing.
    delete m_profileView;
    delete m_nameLabel;

    const double width = frame().width();
    // In a 90-point frame the disc sits at x 20, and its initials use size 20.
    const double x = (width - discDiameter) * 0.5;
    m_profileView = ProfileView::makeDisc(*m_user, QRectF(x, 0, discDiameter, discDiameter), 20);
    addSubview(m_profileView);

    // The label starts 3 points below the 50-point disc and takes the rest of the height: a 90 by
    // 72 frame gives a 90 by 19 label at y 53.
    auto* name = new ui::Label(QRectF(0, 53, width, frame().height() - 53));
    name->setObjectName(QStringLiteral("nameLabel"));
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setText(m_user->shortName().value_or(QString()));
    name->setFont(ui::Font::systemFont(14, ui::Font::Weight::Light));
    m_nameLabel = name;
    addSubview(name);
}
