#include "Database/Account.h"

#include "Helpers/AddressBookHelper.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Store.h"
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

// A session that the store could not keep on a full disk lasts as long as the process; the person hears so once.
void tellOfAnUnkeptSession()
{
    if (const auto reason = backend::Store::takeUnkeptSessionReason()) {
        platform::console(reason->message());
        AddressBookHelper::showMessage(reason->message());
    }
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
    tellOfAnUnkeptSession();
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
    tellOfAnUnkeptSession();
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
