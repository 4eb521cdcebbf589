/*
 * Signs a person in and out of the backend and keeps their credentials in the keychain between
 * launches. login and loginWithSavedCredentials both go through logIn, which records whether a
 * failure came from not reaching the backend so that lastLoginFailedToReachBackend can report it
 * later. After a success, each also reports a session the store could not keep. login,
 * loginWithSavedCredentials and logout each hold a SynchronousStep for their whole run. logout
 * keeps the meeting outbox before deleting the saved credentials and logging out.
 */
#include "Database/Account.h"

#include "Database/MeetingOutbox.h"
#include "Database/SynchronousStep.h"
#include "Helpers/AddressBookHelper.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Engine.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Store.h"
#include "Platform/Backend/User.h"
#include "Platform/Console.h"
#include "Platform/Keychain/Keychain.h"

#include <QVariantMap>

namespace {

const QString& keychainAccount()
{
    // A single keychain entry under this fixed account name holds both the username and the
    // password.
    static const QString account = QStringLiteral("TovraUserAccount");
    return account;
}

std::optional<QString> textValue(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    // A stored value that is not a string counts as missing, which fails the saved login.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// A session that the store could not keep on a full disk lasts as long as the process; the person hears so once.
void tellOfAnUnkeptSession()
{
    if (const auto reason = backend::Store::takeUnkeptSessionReason()) {
        platform::console(reason->message());
        AddressBookHelper::showMessage(reason->message());
    }
}

bool& failedToReachBackend()
{
    // A process-wide flag, left as the latest logIn or reset set it.
    static bool failed = false;
    return failed;
}

std::optional<backend::User> logIn(const QString& username, const QString& password)
{
    std::optional<backend::Error> error;
    std::optional<backend::User> user = backend::User::logIn(username, password, error);
    // The flag is true only when there was an error and the engine classes it as a failure to
    // reach. A success or any other error clears it.
    failedToReachBackend() = error && backend::Client::engine()->failedToReach(*error);
    return user;
}

}  // namespace

QString Account::accountPassword()
{
    // The value comes from a build-time macro.
    return QStringLiteral(TOVRA_ACCOUNT_PASSWORD);
}

bool Account::login(const QString& username, const QString& password)
{
    const SynchronousStep step;
    // The username is recorded before the attempt, so it stays set even when the login fails.
    CurrentUser::setUsername(username);
    if (!logIn(username, password))
        return false;
    tellOfAnUnkeptSession();
    // Credentials are saved only after a successful login. A failed save is logged, and the login
    // still counts as successful.
    if (!platform::Keychain::save(keychainAccount(), {{"username", username}, {"password", password}}))
        platform::console("Error while saving login data.");
    return true;
}

bool Account::loginWithSavedCredentials()
{
    const SynchronousStep step;
    // Cleared first, so a missing or incomplete keychain entry, which never reaches logIn, does
    // not report a backend failure left from an earlier attempt.
    failedToReachBackend() = false;
    const std::optional<QVariantMap> saved = platform::Keychain::load(keychainAccount());
    if (!saved)
        return false;
    const std::optional<QString> username = textValue(*saved, "username");
    if (!username)
        return false;
    const std::optional<QString> password = textValue(*saved, "password");
    if (!password)
        return false;
    if (!logIn(*username, *password))
        return false;
    tellOfAnUnkeptSession();
    // Unlike login, this sets the username only after success.
    CurrentUser::setUsername(*username);
    return true;
}

void Account::logout()
{
    const SynchronousStep step;
    // The outbox is handled first. logout continues even when removing the keychain entry fails,
    // which is only logged.
    MeetingOutbox::keepForNextSignIn();
    if (!platform::Keychain::remove(keychainAccount()))
        platform::console("Error while logging out.");
    backend::User::logOut();
}

bool Account::isLoggedIn()
{
    // Logged in means the backend has a current user.
    return backend::User::currentUser().has_value();
}

bool Account::lastLoginFailedToReachBackend()
{
    // Reflects only the most recent reset or logIn attempt.
    return failedToReachBackend();
}
