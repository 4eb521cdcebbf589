#include "Database/Account.h"

#include "Model/CurrentUser.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/User.h"
#include "Platform/Console.h"
#include "Platform/Keychain/Keychain.h"

#include <QVariantMap>

namespace {

const QString& keychainAccount()
{
    static const QString account = QStringLiteral("TovraUserAccount");
    return account;
}

std::optional<QString> textValue(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

}  // namespace

QString Account::accountPassword()
{
    return QStringLiteral(TOVRA_ACCOUNT_PASSWORD);
}

bool Account::login(const QString& username, const QString& password)
{
    CurrentUser::setUsername(username);
    std::optional<backend::Error> error;
    if (!backend::User::logIn(username, password, error))
        return false;
    if (!platform::Keychain::save(keychainAccount(), {{"username", username}, {"password", password}}))
        platform::console("Error while saving login data.");
    return true;
}

bool Account::loginWithSavedCredentials()
{
    const std::optional<QVariantMap> saved = platform::Keychain::load(keychainAccount());
    if (!saved)
        return false;
    const std::optional<QString> username = textValue(*saved, "username");
    if (!username)
        return false;
    const std::optional<QString> password = textValue(*saved, "password");
    if (!password)
        return false;
    std::optional<backend::Error> error;
    if (!backend::User::logIn(*username, *password, error))
        return false;
    CurrentUser::setUsername(*username);
    return true;
}

void Account::logout()
{
    if (!platform::Keychain::remove(keychainAccount()))
        platform::console("Error while logging out.");
    backend::User::logOut();
}

bool Account::isLoggedIn()
{
    return backend::User::currentUser().has_value();
}
