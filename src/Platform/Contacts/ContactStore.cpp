/*
 * Keeps the contacts access state as one word in a file of the application's data folder and
 * checks it before every read of AddressBookFolder. requestAccess answers from the recorded state
 * at once; when nothing is recorded it queues the reply, and the first queued request posts the
 * prompt to the main thread. The answer, from the installed dialog or a test's preset, is recorded
 * first and then given to every queued reply on a thread-pool thread. The look-ups never ask:
 * without access they fail with a reason.
 */
#include "Platform/Contacts/ContactStore.h"

#include "Platform/Contacts/AddressBookFolder.h"
#include "Platform/Contacts/ContactNameMatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

namespace contacts {

namespace {

const QString deniedError = QStringLiteral("Access to the contacts was denied.");
const QString restrictedError = QStringLiteral("Access to the contacts is restricted.");
const QString accessFileName = QStringLiteral("contacts-access");

QString accessFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/" + accessFileName;
}

// The one table between states and file words, for reading and for writing; a word not in it reads
// as not determined.
const QList<QPair<ContactStore::AuthorizationStatus, QByteArray>>& statusWords()
{
    static const QList<QPair<ContactStore::AuthorizationStatus, QByteArray>> words{
        {ContactStore::AuthorizationStatus::NotDetermined, "not determined"},
        {ContactStore::AuthorizationStatus::Restricted, "restricted"},
        {ContactStore::AuthorizationStatus::Denied, "denied"},
        {ContactStore::AuthorizationStatus::Authorized, "authorized"},
    };
    return words;
}

// The dialog that asks, whether it is open, and every reply waiting for its answer.
struct Prompt {
    QMutex mutex;
    ContactStore::AccessPrompt show;
    std::optional<bool> nextAnswer;
    bool open = false;
    QList<ContactStore::AccessReply> waiting;
};

Prompt& prompt()
{
    // Built on first use; every field is read and written under its mutex.
    static Prompt state;
    return state;
}

void replyOnOwnThread(const ContactStore::AccessReply& reply, bool granted, const QString& error)
{
    // Each reply runs on a pool thread, not on the caller's, even when the state is already known.
    QThreadPool::globalInstance()->start([reply, granted, error] { reply(granted, error); });
}

void replyToWaiting(bool allow)
{
    QList<ContactStore::AccessReply> waiting;
    {
        QMutexLocker lock(&prompt().mutex);
        // The queue is taken and the dialog marked closed under the lock, and the replies run
        // after it is released, so a reply that calls requestAccess again neither blocks on the
        // mutex nor joins a closed dialog.
        waiting.swap(prompt().waiting);
        prompt().open = false;
    }
    for (const ContactStore::AccessReply& reply : waiting)
        replyOnOwnThread(reply, allow, allow ? QString() : deniedError);
}

void answerPrompt(bool allow)
{
    // Recorded before the replies run, so a request made from inside a reply is answered from the
    // file.
    ContactStore::setAuthorizationStatus(allow ? ContactStore::AuthorizationStatus::Authorized
                                               : ContactStore::AuthorizationStatus::Denied);
    replyToWaiting(allow);
}

void showPrompt()
{
    ContactStore::AccessPrompt show;
    {
        QMutexLocker lock(&prompt().mutex);
        // Copied out so that the dialog runs without the lock; an answer given at once would lock
        // the mutex again in replyToWaiting.
        show = prompt().show;
    }
    if (show)
        show(answerPrompt);
    else
        replyToWaiting(false);
}

bool checkAccess(QString* error)
{
    const ContactStore::AuthorizationStatus status = ContactStore::authorizationStatus();
    if (status == ContactStore::AuthorizationStatus::Authorized)
        return true;
    if (error)
        *error = status == ContactStore::AuthorizationStatus::Restricted ? restrictedError : deniedError;
    return false;
}

}  // namespace

ContactStore::AuthorizationStatus ContactStore::authorizationStatus()
{
    QFile file(accessFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return AuthorizationStatus::NotDetermined;
    // At most 64 bytes are read; trimming removes the newline that setAuthorizationStatus writes.
    const QByteArray word = file.read(64).trimmed();
    for (const auto& [status, text] : statusWords()) {
        if (text == word)
            return status;
    }
    return AuthorizationStatus::NotDetermined;
}

void ContactStore::setAuthorizationStatus(AuthorizationStatus status)
{
    // The data folder may not exist on first use. QSaveFile replaces the old file only on commit,
    // so a reader never sees half a word and a failed write leaves the old state.
    QDir().mkpath(QFileInfo(accessFilePath()).absolutePath());
    QSaveFile file(accessFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const auto& [known, text] : statusWords()) {
        if (known == status)
            file.write(text + "\n");
    }
    file.commit();
}

void ContactStore::setAccessPrompt(AccessPrompt show)
{
    QMutexLocker lock(&prompt().mutex);
    prompt().show = std::move(show);
}

void ContactStore::setNextPromptAnswer(std::optional<bool> allow)
{
    QMutexLocker lock(&prompt().mutex);
    prompt().nextAnswer = allow;
}

void ContactStore::requestAccess(AccessReply reply)
{
    switch (authorizationStatus()) {
    case AuthorizationStatus::Authorized:
        replyOnOwnThread(reply, true, QString());
        return;
    case AuthorizationStatus::Denied:
        replyOnOwnThread(reply, false, deniedError);
        return;
    case AuthorizationStatus::Restricted:
        replyOnOwnThread(reply, false, restrictedError);
        return;
    case AuthorizationStatus::NotDetermined:
        break;
    }

    std::optional<bool> answer;
    bool alreadyOpen = false;
    {
        QMutexLocker lock(&prompt().mutex);
        prompt().waiting.append(std::move(reply));
        // Only the request that finds the dialog closed posts it; later ones wait for the same
        // answer, so three requests in a row give one dialog and three replies.
        alreadyOpen = prompt().open;
        prompt().open = true;
        answer = std::exchange(prompt().nextAnswer, std::nullopt);
    }
    if (alreadyOpen)
        return;
    // The dialog belongs to the main thread; the request itself never waits for it.
    QMetaObject::invokeMethod(qApp, [answer] {
        if (answer)
            answerPrompt(*answer);
        else
            showPrompt();
    }, Qt::QueuedConnection);
}

std::optional<QList<Contact>> ContactStore::unifiedContactsMatchingName(const QString& name, QString* error) const
{
    if (!checkAccess(error))
        return std::nullopt;
    const ContactNameMatcher matcher(name);
    QList<Contact> found;
    // Blanks alone give an empty list, without reading the book.
    if (matcher.isEmpty())
        return found;
    // One snapshot keeps the index and the contacts of the same read together, so every position
    // the index gives is valid in book.contacts.
    const AddressBookFolder::Snapshot book = AddressBookFolder::snapshot();
    const QList<qsizetype> positions = matcher.matchingPositions(book.wordIndex, book.contacts.size());
    found.reserve(positions.size());
    for (const qsizetype position : positions)
        found.append(book.contacts[position]);
    return found;
}

bool ContactStore::enumerateContacts(const ContactVisitor& visitor, QString* error) const
{
    if (!checkAccess(error))
        return false;
    // The visitor sets stop to end the walk early; the result is still true.
    bool stop = false;
    for (const Contact& contact : AddressBookFolder::contacts()) {
        visitor(contact, stop);
        if (stop)
            break;
    }
    return true;
}

}  // namespace contacts
