/*
 * Parses the process arguments with QCommandLineParser and applies the two options it knows: the
 * stored contacts authorization status and the backend address. An unknown option or a bad value
 * prints a reason to standard error and makes apply return false. The contacts word is turned into
 * a status by contactsAccessFromWord. The backend address comes from the option, or else from the
 * TOVRA_BACKEND_URL environment variable, and a refusal from backend::Client::setBackendAddress
 * also counts as failure.
 */
#include "App/LaunchOptions.h"

#include "Platform/Backend/Client.h"
#include "Platform/Contacts/ContactStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QUrl>

#include <optional>

namespace {

using Status = contacts::ContactStore::AuthorizationStatus;

// Only the three exact lowercase words are accepted; any other text, including "Allow", gives
// nullopt so that apply can reject it.
std::optional<Status> contactsAccessFromWord(const QString& word)
{
    if (word == QLatin1String("ask"))
        return Status::NotDetermined;
    if (word == QLatin1String("allow"))
        return Status::Authorized;
    if (word == QLatin1String("deny"))
        return Status::Denied;
    return std::nullopt;
}

}  // namespace

bool LaunchOptions::apply(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Arranges meetings with the people of your address book."));
    parser.addHelpOption();
    // The platform's settings, which do not exist here, are where this is chosen.
    const QCommandLineOption contactsAccess(
        QStringLiteral("contacts-access"),
        QStringLiteral("Stores whether %1 may read your contacts, then starts: ask (the next look-up asks "
                       "again), allow, or deny.")
            .arg(QCoreApplication::applicationName()),
        QStringLiteral("ask|allow|deny"));
    parser.addOption(contactsAccess);
    const QCommandLineOption backendAddress(
        QStringLiteral("backend"),
        QStringLiteral("The tovra-server to use, such as http://127.0.0.1:8330 (default: TOVRA_BACKEND_URL, or else "
                       "the store in this user's data folder)."),
        QStringLiteral("URL"));
    parser.addOption(backendAddress);
    // parse, unlike process, does not end the process on an error, so the reason and the help text
    // are printed here and the caller chooses the exit code.
    if (!parser.parse(arguments)) {
        QTextStream(stderr) << parser.errorText() << "\n" << parser.helpText();
        return false;
    }
    // showHelp prints the help and exits the process, so nothing below runs for --help.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp();
    if (parser.isSet(contactsAccess)) {
        const std::optional<Status> status = contactsAccessFromWord(parser.value(contactsAccess));
        if (!status) {
            QTextStream(stderr) << "--contacts-access takes ask, allow or deny, not \"" << parser.value(contactsAccess)
                                << "\".\n";
            return false;
        }
        contacts::ContactStore::setAuthorizationStatus(*status);
    }
    // When neither the option nor the variable is set, an empty string reaches setBackendAddress.
    const QString backend = parser.isSet(backendAddress) ? parser.value(backendAddress)
                                                         : qEnvironmentVariable("TOVRA_BACKEND_URL");
    // StrictMode makes QUrl mark malformed input as invalid instead of repairing it, so a mistyped
    // address fails here.
    if (!backend::Client::setBackendAddress(QUrl(backend, QUrl::StrictMode))) {
        QTextStream(stderr) << "Not a backend address (an http or https URL with a host): " << backend << "\n";
        return false;
    }
    return true;
}
