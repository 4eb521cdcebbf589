#pragma once

#include "CustomViews/ProfileView.h"
#include "Model/User.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextFieldDelegate.h"
#include "Platform/UI/Timer.h"
#include "ViewControllers/TovraViewController.h"

#include <QPointer>

#include <memory>

// The first screen: the person types their name as the address book has it, the disc shows whom that finds,
// and logging in uses that person's phone digits as the backend user name (signing up a new account when the
// backend has none). Every time it is shown it first tries the log-in data kept in the keychain.
class LoginViewController : public TovraViewController, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    explicit LoginViewController(QObject* parent = nullptr);
    ~LoginViewController() override;

    ui::TextField* nameTextField() const { return m_nameTextField; }
    void setNameTextField(ui::TextField* field) { m_nameTextField = field; }
    ProfileView* profileView() const { return m_profileView; }
    // The disc of the person found is 100 points across.
    void setProfileView(ProfileView* view);
    ui::Button* actionButton() const { return m_actionButton; }
    void setActionButton(ui::Button* button) { m_actionButton = button; }
    // The typing-pause timer; none before the first change of the name.
    const std::shared_ptr<ui::Timer>& timer() const { return m_timer; }
    // The person found for the typed name; setting it shows them in the disc, or "?" for nobody.
    const std::shared_ptr<User>& user() const { return m_user; }
    void setUser(const std::shared_ptr<User>& user);

    void viewDidLoad() override;
    bool textFieldShouldChangeCharacters(ui::TextField* textField, const ui::TextRange& range,
                                         const QString& replacement) override;
    // The typing pause is over.
    void getHints(ui::Timer& timer);
    void viewDidAppear(bool animated) override;
    void textFieldDidEndEditing(ui::TextField* textField) override;
    // Ends the editing, which looks the name up; never logs in.
    bool textFieldShouldReturn(ui::TextField* textField) override;
    // "Login" leads on only while a backend user is signed in.
    bool shouldPerformSegue(const QString& identifier, QObject* sender) override;

    void lookUpTypedName();
    void loginPressed();
    void performLogin();

private:
    void restartHintTimer();
    // Whether the new account is signed in.
    bool signUpNewUser(const QString& username, const QString& password);

    QPointer<ui::TextField> m_nameTextField;
    QPointer<ProfileView> m_profileView;
    QPointer<ui::Button> m_actionButton;
    std::shared_ptr<ui::Timer> m_timer;
    std::shared_ptr<User> m_user;
};
