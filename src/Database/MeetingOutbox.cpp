#include "Database/MeetingOutbox.h"

#include "Database/Account.h"
#include "Database/MeetingDatabase.h"
#include "Helpers/AddressBookHelper.h"
#include "Model/CurrentUser.h"
#include "Platform/Backend/BackgroundQueue.h"
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Engine.h"
#include "Platform/Backend/JsonReader.h"
#include "Platform/Backend/Step.h"
#include "Platform/Backend/User.h"
#include "Platform/Console.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include <unistd.h>

namespace {

constexpr int firstRetryMilliseconds = 1000;
constexpr int longestRetryMilliseconds = 10000;

struct Entry {
    quint64 sequence;
    MeetingWrite write;
    QString user;
    MeetingOutbox::Completion completion;
    // Every entry is on disk from its submission; waiting: it failed to reach the backend, waits behind one
    // that did, or came from an earlier run.
    bool waiting = false;
};

struct State {
    QList<Entry> entries;
    QSet<QString> loadedUsers;
    QHash<QString, QString> identifiers;  // placeholder -> identifier
    quint64 nextSequence = 1;
    // A write or a probe is under way in the background; only one at a time, so that the order holds.
    bool delivering = false;
    int generation = 0;
    bool outageTold = false;
    // Signed in again after the server ended the session, and nothing delivered since: a second end is a refusal.
    bool signedInAgain = false;
    bool reloadWhenAnswered = false;
    int retryMilliseconds = firstRetryMilliseconds;
    QPointer<QTimer> retryTimer;
};

State& state()
{
    static State instance;
    return instance;
}

// Installed once by the application; not part of the state a new process forgets.
MeetingOutbox::ReturnToLogIn& returnToLogIn()
{
    static MeetingOutbox::ReturnToLogIn installed;
    return installed;
}

// One server however its address is written: scheme and host in lower case, no default port, no trailing "/".
QString addressKey()
{
    QUrl address = backend::Client::backendAddress();
    if (address.isEmpty())
        return QString();
    address.setScheme(address.scheme().toLower());
    address.setHost(address.host().toLower());
    if (address.port() == (address.scheme() == QLatin1String("https") ? 443 : 80))
        address.setPort(-1);
    QString path = address.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    address.setPath(path);
    return address.toString();
}

QByteArray lineOf(const Entry& entry)
{
    return QJsonDocument(entry.write.toJson()).toJson(QJsonDocument::Compact) + '\n';
}

// Per backend and user, by a hash, so that no user name shapes a path.
QString fileOf(const QString& user)
{
    const QByteArray key = addressKey().toUtf8() + '\n' + user.toUtf8();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/outbox-" + name + ".jsonl";
}

void persist(const QString& user)
{
    QByteArray lines;
    for (const Entry& entry : std::as_const(state().entries)) {
        if (entry.user == user)
            lines += lineOf(entry);
    }
    const QString path = fileOf(user);
    if (lines.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size() || !file.commit())
        platform::console("Unable to keep the changes not sent yet: " + file.errorString());
}

// A new write reaches the disk, synced, before it is sent, so that no kill loses it.
void journal(const Entry& entry)
{
    const QString path = fileOf(entry.user);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    const QByteArray line = lineOf(entry);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line) != line.size() || !file.flush() ||
        ::fsync(file.handle()) != 0)
        platform::console("Unable to keep the changes not sent yet: " + file.errorString());
}

// What cannot be read is set aside whole, under a name no earlier copy has, rather than dropped by the next
// rewrite.
void setAside(const QString& path)
{
    QString copy = path + ".damaged";
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = path + ".damaged-" + QString::number(n);
    if (!QFile::copy(path, copy)) {
        platform::console("Unable to set aside the changes not sent yet that could not be read: " + path);
        return;
    }
    const QString message = "Some changes not sent yet could not be read; they are kept in " + copy + ".";
    platform::console(message);
    AddressBookHelper::showMessage(message);
}

void loadCurrentUser()
{
    State& s = state();
    const QString user = CurrentUser::username();
    if (user.isEmpty() || s.loadedUsers.contains(user))
        return;
    s.loadedUsers.insert(user);
    QFile file(fileOf(user));
    if (!file.open(QIODevice::ReadOnly))
        return;
    bool damaged = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const auto write = MeetingWrite::fromJson(backend::JsonReader::parse(line).object());
        if (write)
            s.entries.append(Entry{s.nextSequence++, *write, user, {}, true});
        else
            damaged = true;
    }
    file.close();
    if (damaged)
        setAside(file.fileName());
}

// The first write that may go now: on a server only as the user who made it, whose session it needs; on the
// embedded store also any made in this run that never waited.
qsizetype nextDeliverable()
{
    const bool asUser = backend::Client::engine()->actsAsSignedInUser();
    std::optional<QString> signedIn;
    bool asked = false;
    const QList<Entry>& entries = state().entries;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries[i].waiting && !asUser)
            return i;
        if (!asked) {
            asked = true;
            if (const auto current = backend::User::currentUser())
                signedIn = current->username();
        }
        if (signedIn == entries[i].user)
            return i;
    }
    return -1;
}

// Every entry from this one on goes to disk and waits.
void keepWaiting(qsizetype from)
{
    QSet<QString> users;
    for (qsizetype i = from; i < state().entries.size(); ++i) {
        state().entries[i].waiting = true;
        users.insert(state().entries[i].user);
    }
    for (const QString& user : std::as_const(users))
        persist(user);
}

void scheduleRetry()
{
    State& s = state();
    if (!QCoreApplication::instance())
        return;
    if (!s.retryTimer) {
        s.retryTimer = new QTimer(QCoreApplication::instance());
        s.retryTimer->setSingleShot(true);
        QObject::connect(s.retryTimer, &QTimer::timeout, s.retryTimer, [] { MeetingOutbox::retryNow(); });
    }
    if (s.retryTimer->isActive())
        return;
    s.retryTimer->start(s.retryMilliseconds);
    s.retryMilliseconds = std::min(s.retryMilliseconds * 2, longestRetryMilliseconds);
}

// The backend answered again: the next outage is told again, and lists loaded during this one are loaded anew
// once nothing of the user's waits any more.
void answeredAgain()
{
    State& s = state();
    s.outageTold = false;
    s.retryMilliseconds = firstRetryMilliseconds;
    if (s.retryTimer)
        s.retryTimer->stop();
}

void reloadIfAnsweredAgain()
{
    State& s = state();
    if (!s.reloadWhenAnswered || s.delivering || nextDeliverable() >= 0)
        return;
    const auto signedIn = backend::User::currentUser();
    if (!signedIn || signedIn->username() != CurrentUser::username())
        return;
    s.reloadWhenAnswered = false;
    MeetingDatabase::refreshAll();
}

void replaceTarget(const QString& placeholder, const QString& id)
{
    State& s = state();
    s.identifiers.insert(placeholder, id);
    QSet<QString> users;
    for (Entry& entry : s.entries) {
        if (entry.write.target() == placeholder) {
            entry.write.setTarget(id);
            users.insert(entry.user);
        }
    }
    for (const QString& user : std::as_const(users))
        persist(user);
    for (auto* lists : {&MeetingDatabase::attendingMeetings(), &MeetingDatabase::hostingMeetings()}) {
        for (const auto& list : std::as_const(*lists)) {
            for (const auto& meeting : list) {
                if (!meeting->id() && meeting->placeholder() == placeholder)
                    meeting->setId(id);
            }
        }
    }
}

// A change to a meeting that is gone: its host cancelled or removed it. It leaves the lists at once, and the
// person is told once, with the title the write itself holds.
void meetingIsGone(const MeetingWrite& write)
{
    static QSet<QString> told;
    for (auto* lists : {&MeetingDatabase::attendingMeetings(), &MeetingDatabase::hostingMeetings()}) {
        for (auto& list : *lists) {
            list.removeIf(
                [&write](const std::shared_ptr<Meeting>& meeting) { return meeting->id() == write.target(); });
        }
    }
    MeetingDatabase::updateTabBadge();
    if (told.contains(write.target()))
        return;
    told.insert(write.target());
    AddressBookHelper::showMessage(QStringLiteral("“%1” was cancelled or removed; your change could not be sent.")
                                       .arg(write.title()));
}

// What a delivered write leaves behind: the entry goes, a creation names its object, and the caller hears of it.
void finish(qsizetype index, const MeetingWrite::Outcome& outcome, const std::shared_ptr<backend::Engine>& engine)
{
    State& s = state();
    Entry entry = s.entries[index];
    if (outcome.error && outcome.error->code() == backend::Error::Code::InvalidSessionToken &&
        engine->actsAsSignedInUser()) {
        keepWaiting(0);
        MeetingOutbox::sessionEnded();
        return;
    }
    if (outcome.error && engine->failedToReach(*outcome.error)) {
        if (!entry.waiting)
            platform::console(outcome.error->debugText());
        keepWaiting(0);
        MeetingOutbox::noteUnreachable();
        return;
    }
    s.entries.removeAt(index);
    persist(entry.user);
    answeredAgain();
    s.signedInAgain = false;
    if (outcome.error)
        platform::console(outcome.error->debugText());
    if (entry.write.kind() == MeetingWrite::Kind::Create && !outcome.error)
        replaceTarget(entry.write.target(), outcome.objectId);
    const bool change =
        entry.write.kind() == MeetingWrite::Kind::Answer || entry.write.kind() == MeetingWrite::Kind::Save;
    if (change && outcome.error && outcome.error->code() == backend::Error::Code::ObjectNotFound &&
        !MeetingWrite::isPlaceholder(entry.write.target()))
        meetingIsGone(entry.write);
    if (entry.completion)
        entry.completion(outcome);
}

void deliverInBackground(bool retry)
{
    State& s = state();
    if (s.delivering)
        return;
    const qsizetype index = nextDeliverable();
    if (index < 0) {
        reloadIfAnsweredAgain();
        return;
    }
    s.delivering = true;
    const std::shared_ptr<backend::Engine> engine = backend::Client::engine();
    backend::BackgroundQueue::run([engine, write = s.entries[index].write, sequence = s.entries[index].sequence, retry,
                                   generation = s.generation] {
        std::optional<backend::Step> step;
        if (retry)
            step.emplace(backend::Step::Kind::Retry);
        const MeetingWrite::Outcome outcome = write.execute(*engine);
        return backend::BackgroundQueue::Delivery([engine, outcome, sequence, retry, generation] {
            State& s = state();
            if (generation != s.generation)
                return;
            s.delivering = false;
            const auto entry = std::find_if(s.entries.cbegin(), s.entries.cend(),
                                            [sequence](const Entry& e) { return e.sequence == sequence; });
            if (entry == s.entries.cend())
                return;
            finish(entry - s.entries.cbegin(), outcome, engine);
            if (!outcome.error || !engine->failedToReach(*outcome.error))
                deliverInBackground(retry);
        });
    });
}

}  // namespace

void MeetingOutbox::submit(const MeetingWrite& write, Completion completion)
{
    loadCurrentUser();
    MeetingWrite queued = write;
    if (const auto id = identifierFor(write.target()))
        queued.setTarget(*id);
    State& s = state();
    s.entries.append(Entry{s.nextSequence++, queued, CurrentUser::username(), std::move(completion), false});
    journal(s.entries.last());
    deliverInBackground(false);
}

void MeetingOutbox::deliverNow()
{
    loadCurrentUser();
    State& s = state();
    const std::shared_ptr<backend::Engine> engine = backend::Client::engine();
    while (!s.delivering) {
        const qsizetype index = nextDeliverable();
        if (index < 0)
            return;
        const MeetingWrite::Outcome outcome = s.entries[index].write.execute(*engine);
        finish(index, outcome, engine);
        if (outcome.error && engine->failedToReach(*outcome.error))
            return;
    }
}

void MeetingOutbox::retryNow()
{
    loadCurrentUser();
    State& s = state();
    if (s.delivering)
        return;
    if (nextDeliverable() >= 0) {
        deliverInBackground(true);
        return;
    }
    const std::shared_ptr<backend::Engine> engine = backend::Client::engine();
    if (engine->isReachable() && !s.reloadWhenAnswered)
        return;
    s.delivering = true;
    backend::BackgroundQueue::run([engine, generation = s.generation] {
        const backend::Step step(backend::Step::Kind::Retry);
        const std::optional<backend::Error> error = engine->probe();
        return backend::BackgroundQueue::Delivery([error, generation] {
            State& s = state();
            if (generation != s.generation)
                return;
            s.delivering = false;
            if (error) {
                scheduleRetry();
                return;
            }
            answeredAgain();
            // Writes made meanwhile go first, then the lists are loaded anew.
            deliverInBackground(true);
        });
    });
}

void MeetingOutbox::noteUnreachable()
{
    State& s = state();
    s.reloadWhenAnswered = true;
    scheduleRetry();
    if (s.outageTold)
        return;
    s.outageTold = true;
    AddressBookHelper::showMessage(
        QStringLiteral("The server cannot be reached. Your changes are kept and will be sent when it answers."));
}

void MeetingOutbox::keepForNextSignIn()
{
    if (backend::Client::engine()->actsAsSignedInUser())
        keepWaiting(0);
}

void MeetingOutbox::sessionEnded()
{
    State& s = state();
    if (!s.signedInAgain && Account::loginWithSavedCredentials()) {
        s.signedInAgain = true;
        platform::console("The server ended the session; signed in again with keychain.");
        return;
    }
    if (Account::lastLoginFailedToReachBackend()) {
        noteUnreachable();
        return;
    }
    s.signedInAgain = false;
    platform::console("The server ended the session and refused the saved log-in data.");
    // No screen stays as if signed in; the log-in screen is the root of the stack, and the alert shows on it
    // once the move has ended.
    if (returnToLogIn())
        returnToLogIn()();
    AddressBookHelper::showMessage(QStringLiteral("The server signed you out. Log in again to send your changes."));
}

void MeetingOutbox::setReturnToLogIn(ReturnToLogIn installed)
{
    returnToLogIn() = std::move(installed);
}

QList<MeetingWrite> MeetingOutbox::waitingWrites()
{
    loadCurrentUser();
    QList<MeetingWrite> writes;
    for (const Entry& entry : std::as_const(state().entries)) {
        if (entry.waiting && entry.user == CurrentUser::username())
            writes.append(entry.write);
    }
    return writes;
}

std::optional<QString> MeetingOutbox::identifierFor(const QString& placeholder)
{
    const auto it = state().identifiers.constFind(placeholder);
    if (it == state().identifiers.cend())
        return std::nullopt;
    return *it;
}

void MeetingOutbox::reset()
{
    State& s = state();
    if (s.retryTimer)
        s.retryTimer->deleteLater();
    const int generation = s.generation + 1;
    s = State();
    s.generation = generation;
}
