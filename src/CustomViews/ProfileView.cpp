/*
 * Shows one user as a round disc built by makeDisc, and replaces the disc whenever the diameter,
 * font size or user changes. Each setter stores its value and calls updateProfileView. That
 * detaches the current disc and, when there is a user, builds and adds a new one. A detached disc
 * is owned by m_removedDisc until the next disc is built, so profileView keeps pointing at a live
 * view in between.
 */
#include "CustomViews/ProfileView.h"

#include "Helpers/TovraColor.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

ProfileView::ProfileView(QWidget* parent) : ProfileView(QRectF(), parent) {}

ProfileView::ProfileView(const QRectF& frame, QWidget* parent) : ui::View(frame, parent)
{
    setObjectName(QStringLiteral("profileView"));
}

ProfileView::~ProfileView() = default;

void ProfileView::setDiameter(double diameter)
{
    m_diameter = diameter;
    updateProfileView();
}

void ProfileView::setFontSize(double fontSize)
{
    m_fontSize = fontSize;
    updateProfileView();
}

void ProfileView::setUser(const std::shared_ptr<User>& user)
{
    m_user = user;
    updateProfileView();
}

ui::View* ProfileView::makeDisc(const User& user, const QRectF& frame, double fontSize)
{
    ui::View* disc = nullptr;
    // A picture takes precedence. Initials are used only when the user has no profile image, and
    // missing initials give an empty label.
    if (const std::optional<QImage> picture = user.profileImage()) {
        // No content mode: the picture is scaled to fill the square.
        disc = new ui::ImageView(ui::Image::fromQImage(*picture));
        disc->setObjectName(QStringLiteral("profilePicture"));
    } else {
        auto* label = new ui::Label();
        label->setObjectName(QStringLiteral("profileInitials"));
        label->setBackgroundColor(TovraColor::darkSlate());
        label->setText(user.initials().value_or(QString()));
        label->setTextColor(ui::Color::white());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFont(ui::Font::systemFont(fontSize, ui::Font::Weight::Light));
        disc = label;
    }
    disc->setFrame(frame);
    // Half the frame width as corner radius, with clipping, makes a circle when the frame is
    // square. A non-square frame gives a rounded rectangle.
    disc->setCornerRadius(frame.width() * 0.5);
    disc->setClipsToBounds(true);
    return disc;
}

void ProfileView::updateProfileView()
{
    // Only a disc still inside this view is taken back. Handing it to m_removedDisc deletes any
    // disc held there before.
    if (m_profileView && m_profileView->superview() == this) {
        m_profileView->removeFromSuperview();
        m_removedDisc.reset(m_profileView);
    }
    // With no user, the old disc stays detached but alive and is still reachable through
    // profileView.
    if (!m_user)
        return;
    const double d = m_diameter;
    // The disc is centred across the frame: a 100-wide view with diameter 50 puts it at x 25, y 0.
    // The frame width is read now, so a later resize does not re-centre it.
    const double x = (frame().width() - d) * 0.5;
    ui::View* disc = makeDisc(*m_user, QRectF(x, 0, d, d), m_fontSize);
    m_profileView = disc;
    // The earlier disc is deleted only now that a new one exists.
    m_removedDisc.reset();
    addSubview(disc);
}
