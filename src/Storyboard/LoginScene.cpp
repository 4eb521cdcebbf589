/*
 * Lays out the log-in screen from a vertical chain of constants: an empty grey disc under the
 * profile view, a hint, the centred name field with an underline, and a rounded log-in button.
 * Each control the controller needs is passed to its LoginViewController setter, and a tap on the
 * button calls loginPressed. The scene's only segue pushes the main tab bar controller.
 */
#include "Storyboard/LoginScene.h"

#include "CustomViews/ProfileView.h"
#include "Helpers/TovraColor.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextField.h"
#include "Storyboard/StoryboardIdentifiers.h"
#include "ViewControllers/LoginViewController.h"

namespace {

constexpr double discTop = 48;
constexpr double discDiameter = 100;
constexpr double discFontSize = 40;
constexpr double sideMargin = 40;
// Each top follows from the one above: the hint at 48 + 100 + 28 = 176, the field at 176 + 20 + 6
// = 202, and the button at 202 + 44 + 32 = 278.
constexpr double hintTop = discTop + discDiameter + 28;
constexpr double hintHeight = 20;
constexpr double fieldTop = hintTop + hintHeight + 6;
constexpr double fieldHeight = 44;
constexpr double buttonTop = fieldTop + fieldHeight + 32;
constexpr double buttonHeight = 48;

void layOut(LoginViewController& login)
{
    ui::View* root = login.view();
    root->setBackgroundColor(ui::Color::white());
    const double width = root->frame().width();
    const double inner = width - 2 * sideMargin;

    // An empty disc until somebody is looked up; the person's disc covers it.
    auto* emptyDisc = new ui::View(QRectF((width - discDiameter) / 2, discTop, discDiameter, discDiameter));
    emptyDisc->setObjectName(QStringLiteral("emptyDisc"));
    emptyDisc->setBackgroundColor(TovraColor::lightGrey());
    // A radius of half the diameter rounds the square into a circle.
    emptyDisc->setCornerRadius(discDiameter / 2);
    root->addSubview(emptyDisc);

    // Spans the full width at the disc's height, and is added after the empty disc so that it
    // draws over it.
    auto* profile = new ProfileView(QRectF(0, discTop, width, discDiameter));
    profile->setFontSize(discFontSize);
    root->addSubview(profile);
    login.setProfileView(profile);

    auto* hint = new ui::Label(QRectF(sideMargin, hintTop, inner, hintHeight));
    hint->setObjectName(QStringLiteral("nameHint"));
    hint->setText(QStringLiteral("your name, as your contacts have it"));
    hint->setFont(ui::Font::systemFont(14));
    hint->setTextColor(TovraColor::grey());
    hint->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(hint);

    auto* field = new ui::TextField(QRectF(sideMargin, fieldTop, inner, fieldHeight));
    field->setObjectName(QStringLiteral("nameTextField"));
    field->setPlaceholder(QStringLiteral("first and last name"));
    field->setFont(ui::Font::systemFont(22, ui::Font::Weight::Light));
    field->setTextColor(TovraColor::darkSlate());
    field->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(field);
    login.setNameTextField(field);

    // A line one point high, right under the field: at 202 + 44 = 246.
    auto* underline = new ui::View(QRectF(sideMargin, fieldTop + fieldHeight, inner, 1));
    underline->setObjectName(QStringLiteral("nameUnderline"));
    underline->setBackgroundColor(TovraColor::lightBlue());
    root->addSubview(underline);

    auto* button = new ui::Button(ui::Button::Type::Custom, QRectF(sideMargin, buttonTop, inner, buttonHeight));
    button->setObjectName(QStringLiteral("actionButton"));
    button->setTitle(QStringLiteral("log in"));
    button->setTitleColor(ui::Color::white());
    // When highlighted, the title keeps white at 60% opacity.
    button->setTitleColor(ui::Color::white().withAlpha(0.6), ui::Button::State::Highlighted);
    button->setTitleFont(ui::Font::systemFont(18, ui::Font::Weight::Semibold));
    button->setBackgroundColor(TovraColor::lightBlue());
    // Half of the 48-point height, so the ends are fully round.
    button->setCornerRadius(buttonHeight / 2);
    root->addSubview(button);
    login.setActionButton(button);
    // The controller is the connection's context, so the connection ends when the controller is
    // destroyed.
    QObject::connect(button, &ui::Button::tapped, &login, &LoginViewController::loginPressed);
}

}  // namespace

void LoginScene::addTo(ui::Storyboard& storyboard)
{
    ui::Storyboard::Scene scene;
    scene.make = [] { return new LoginViewController; };
    scene.layOut = [](ui::ViewController& controller) { layOut(static_cast<LoginViewController&>(controller)); };
    // The only segue here pushes the tab bar controller and carries no unwind action.
    scene.segues = {{segue::login, ui::StoryboardSegue::Kind::Push, scene::mainTabBarController, {}}};
    storyboard.addScene(scene::loginViewController, std::move(scene));
}
