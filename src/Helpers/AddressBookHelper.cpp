#include "Helpers/AddressBookHelper.h"

#include "Database/UserDatabase.h"
#include "Helpers/AlertPresenter.h"
#include "Platform/Console.h"
#include "Platform/Contacts/ContactStore.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <functional>

namespace {

using contacts::Contact;
using contacts::ContactStore;
using Status = ContactStore::AuthorizationStatus;

ContactStore& contactStore()
{
    static ContactStore store;
    return store;
}

// The user name a phone number yields: its decimal digits, of any script, in their order; digits outside
// the Basic Multilingual Plane are two UTF-16 units each and stay whole.
QString phoneDigits(const QString& number)
{
    QString digits;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const bool pair = number[i].isHighSurrogate() && i + 1 < number.size() && number[i + 1].isLowSurrogate();
        const char32_t character = pair ? QChar::surrogateToUcs4(number[i], number[i + 1]) : number[i].unicode();
        if (QChar::isDigit(character))
            digits += QStringView(number).sliced(i, pair ? 2 : 1);
        if (pair)
            ++i;
    }
    return digits;
}

std::shared_ptr<User> userFromContact(const Contact& contact, const QString& digits)
{
    auto user = std::make_shared<User>();
    user->setUsername(digits);
    user->setContactIdentifier(contact.identifier);
    user->setFirstName(contact.givenName);
    user->setLastName(contact.familyName);
    user->setProfileImageData(contact.imageData);
    return user;
}

void showAccessDeniedMessage(const QString& error)
{
    const QString description = error.isEmpty() ? QStringLiteral("Access to the contacts was denied.") : error;
    AddressBookHelper::showMessage(description
                                   + "\n\nPlease allow Tovra to access your contacts through the Settings App.");
}

// Runs on the main thread, where the user cache and the alert belong, whatever thread the reply came on.
void handleAccessReply(bool granted, const QString& error, Status statusBefore, const std::function<void()>& onGrant)
{
    QMetaObject::invokeMethod(
        qApp,
        [granted, error, statusBefore, onGrant] {
            if (granted) {
                if (onGrant)
                    onGrant();
            } else if (statusBefore == Status::Denied)
                showAccessDeniedMessage(error);
        },
        Qt::QueuedConnection);
}

void requestAccess(Status statusBefore, const std::function<void()>& onGrant)
{
    contactStore().requestAccess([statusBefore, onGrant](bool granted, const QString& error) {
        handleAccessReply(granted, error, statusBefore, onGrant);
    });
}

// With access granted: every contact that has a number of these digits goes into the user cache, so the
// one enumerated last wins.
void fetchUsersWithNumber(const QString& username)
{
    QString error;
    const bool enumerated = contactStore().enumerateContacts(
        [&username](const Contact& contact, bool&) {
            for (const contacts::PhoneNumber& number : contact.phoneNumbers) {
                const QString digits = phoneDigits(number.stringValue);
                if (digits == username) {
                    UserDatabase::addUser(userFromContact(contact, digits));
                    return;
                }
            }
        },
        &error);
    if (!enumerated)
        platform::console(error);
}

// With access granted: the first contact matching the name; a failed search finds nobody.
std::optional<Contact> findContactByName(const QString& name)
{
    const std::optional<QList<Contact>> found = contactStore().unifiedContactsMatchingName(name);
    if (!found || found->isEmpty())
        return std::nullopt;
    return found->first();
}

// The application's messages not shown yet, and what shows them.
struct Messages {
    QStringList waiting;
    AlertPresenter* presenter = nullptr;
    int holds = 0;
    bool retryPending = false;
};

Messages& messages()
{
    static Messages instance;
    return instance;
}

// How long a message waits before it looks again whether the screens have stopped moving.
constexpr int messageRetryMilliseconds = 50;

void showNextMessage()
{
    Messages& m = messages();
    if (m.waiting.isEmpty() || m.holds > 0)
        return;
    switch (m.presenter ? m.presenter->screen() : AlertPresenter::Screen::Absent) {
    case AlertPresenter::Screen::Absent:
        m.waiting.clear();
        return;
    case AlertPresenter::Screen::Showing:
        return;
    // A message asked for while a screen moves, or while the screen presents another, is shown after.
    case AlertPresenter::Screen::Busy:
        if (!m.retryPending && QCoreApplication::instance()) {
            m.retryPending = true;
            QTimer::singleShot(messageRetryMilliseconds, QCoreApplication::instance(), [] {
                messages().retryPending = false;
                showNextMessage();
            });
        }
        return;
    case AlertPresenter::Screen::Free:
        break;
    }
    m.presenter->showAlert("Tovra", m.waiting.takeFirst(), [] { showNextMessage(); });
}

}  // namespace

std::shared_ptr<User> AddressBookHelper::userFromContact(const Contact& contact)
{
    if (contact.phoneNumbers.isEmpty())
        return nullptr;
    for (const contacts::PhoneNumber& number : contact.phoneNumbers) {
        const QString digits = phoneDigits(number.stringValue);
        if (UserDatabase::containsUser(digits))
            return UserDatabase::getUser(digits);
    }
    std::shared_ptr<User> user = ::userFromContact(contact, phoneDigits(contact.phoneNumbers.first().stringValue));
    UserDatabase::addUser(user);
    return user;
}

void AddressBookHelper::loadUserFromAddressBook(const QString& username)
{
    const Status status = ContactStore::authorizationStatus();
    switch (status) {
    case Status::Authorized:
        fetchUsersWithNumber(username);
        return;
    case Status::Restricted:
        return;
    case Status::NotDetermined:
    case Status::Denied:
        requestAccess(status, [username] { fetchUsersWithNumber(username); });
        return;
    }
}

std::shared_ptr<User> AddressBookHelper::userForName(const QString& name, const std::function<void()>& onGrant)
{
    std::optional<Contact> contact;
    const Status status = ContactStore::authorizationStatus();
    switch (status) {
    case Status::Authorized:
        contact = findContactByName(name);
        break;
    case Status::Restricted:
        break;
    case Status::NotDetermined:
    case Status::Denied:
        // This look-up finds nobody; the caller looks again on a grant.
        requestAccess(status, onGrant);
        break;
    }
    if (!contact || contact->phoneNumbers.isEmpty())
        return nullptr;
    std::shared_ptr<User> user = ::userFromContact(*contact, phoneDigits(contact->phoneNumbers.first().stringValue));
    platform::console("got here!");
    UserDatabase::addUser(user);
    platform::console("finished");
    return user;
}

void AddressBookHelper::showMessage(const QString& message)
{
    messages().waiting.append(message);
    showNextMessage();
}

void AddressBookHelper::setAlertPresenter(AlertPresenter* presenter)
{
    messages().presenter = presenter;
}

void AddressBookHelper::holdMessages()
{
    ++messages().holds;
}

void AddressBookHelper::releaseMessages()
{
    if (messages().holds > 0)
        --messages().holds;
    showNextMessage();
}
