#include "BenchStores.h"

#include "Database/Account.h"
#include "Database/MeetingDatabase.h"
#include "Model/CurrentUser.h"
#include "Model/Meeting.h"
#include "Model/TalkingPoint.h"
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/Store.h"
#include "Platform/Backend/User.h"

#include <QDateTime>
#include <QMap>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Raised when the data changes shape, so that stores made before are made again.
const int dataVersion = 2;

// Texts of the lengths people type: titles of a few words, places, and talking points of a sentence.
const char* const topics[] = {"budget", "hiring plan", "release", "design review", "customer visit", "roadmap",
                              "onboarding", "quarterly targets", "office move", "security audit", "launch",
                              "supplier contract", "team offsite", "support backlog", "pricing"};
const char* const kinds[] = {"Weekly sync on the", "Planning session for the", "Kick-off of the", "Follow-up on the",
                             "Decision meeting about the", "Check-in on the"};
const char* const places[] = {"Room", "Meeting room", "Conference room", "Studio", "Board room"};
const char* const asks[] = {"Agree on who owns the", "Go through the open questions about the",
                            "Decide the next steps for the", "Look at the numbers behind the",
                            "Collect the risks we see in the", "Set a date for the first draft of the"};

template <std::size_t N>
const char* pick(QRandomGenerator& random, const char* const (&words)[N])
{
    return words[random.bounded(int(N))];
}

QString otherUser(QRandomGenerator& random)
{
    return QString("1555%1").arg(random.bounded(1000), 7, 10, QChar('0'));
}

enum class Role { Attending, Hosting, Draft };

// A meeting of the mix for whom (attending another's meeting, hosting a sent one, or a draft).
std::shared_ptr<Meeting> meeting(QRandomGenerator& random, const QString& whom, Role role, const QDateTime& now)
{
    auto made = std::make_shared<Meeting>();
    Meeting& record = *made;
    record.setStatus(role == Role::Draft ? Meeting::Status::Unsent : Meeting::Status::Sent);
    record.setHost(role == Role::Attending ? otherUser(random) : whom);
    record.setTitle(QString("%1 %2").arg(pick(random, kinds), pick(random, topics)));
    record.setStartDate(now.addSecs(3600 + random.bounded(2 * 365 * 24 * 3600)));
    record.setDuration(15 * (1 + random.bounded(8)));
    record.setLocation(QString("%1 %2.%3").arg(pick(random, places)).arg(1 + random.bounded(6)).arg(random.bounded(40)));
    QStringList attendees;
    const int count = 1 + random.bounded(7);
    if (role == Role::Attending)
        attendees << whom;
    while (attendees.size() < count)
        attendees << otherUser(random);
    record.setAttendees(attendees);
    QStringList yes, no;
    for (const QString& attendee : attendees) {
        const int answer = random.bounded(3);
        if (answer == 1)
            yes << attendee;
        else if (answer == 2)
            no << attendee;
    }
    record.setRespondedYes(yes);
    record.setRespondedNo(no);
    const int points = 1 + random.bounded(5);
    for (int i = 0; i < points; ++i)
        record.talkingPoints().append(
            std::make_shared<TalkingPoint>(QString("%1 %2, before the end of the month.").arg(pick(random, asks), pick(random, topics)),
                                           attendees.mid(0, 1 + random.bounded(2))));
    return made;
}

bool logIn(const QString& username, std::optional<backend::Error>& error)
{
    error.reset();
    return backend::User::logIn(username, Account::accountPassword(), error).has_value();
}

bool signUp(const QString& username, std::optional<backend::Error>& error)
{
    backend::User user;
    user.setUsername(username);
    user.setPassword(Account::accountPassword());
    error.reset();
    return user.signUp(error) && logIn(username, error);
}

// When a sign-in tries to make the account.
enum class SignUp { WhenLogInFails, First };

// Signs the user in on the server, making the account when there is none. A new one is made before a log-in is
// tried: the server slows down an address after its failed log-ins, and the store is made of a thousand hosts'
// accounts from one address.
void signInOnServer(const QString& username, SignUp signUpWhen = SignUp::WhenLogInFails)
{
    if (const auto current = backend::User::currentUser(); current && current->username() == username) {
        CurrentUser::setUsername(username);
        return;
    }
    std::optional<backend::Error> error;
    const bool signedIn = signUpWhen == SignUp::First ? signUp(username, error) || logIn(username, error)
                                                     : logIn(username, error) || signUp(username, error);
    if (!signedIn) {
        std::fprintf(stderr, "cannot sign %s in on the server: %s\n", qPrintable(username),
                     error ? qPrintable(error->debugText()) : "no reason given");
        std::exit(1);
    }
    CurrentUser::setUsername(username);
}

// Meetings waiting to be saved by their hosts.
using ByHost = QMap<QString, QList<std::shared_ptr<Meeting>>>;

void save(const Meeting& record, int& started)
{
    backend::Object object("Meeting");
    MeetingDatabase::copyMeetingToObject(record, object);
    // Bounded, so that the queue of started saves stays small.
    if (++started % 1000 == 0)
        backend::Client::waitUntilIdle(600000);
}

// Saves each meeting at once, or, with hosts to sign in (on the server, which takes a meeting only from its
// host), keeps it for its host.
void saveMeetings(QRandomGenerator& random, const std::function<QString()>& whom, int count, const QDateTime& now,
                  ByHost* byHost)
{
    int started = 0;
    for (int i = 0; i < count; ++i) {
        const int share = i % 20;  // 9 of 20 attending, 8 hosting, 3 drafts
        const Role role = share < 9 ? Role::Attending : share < 17 ? Role::Hosting : Role::Draft;
        std::shared_ptr<Meeting> made = meeting(random, whom(), role, now);
        if (byHost)
            (*byHost)[made->host()].append(std::move(made));
        else
            save(*made, started);
    }
    backend::Client::waitUntilIdle(600000);
}

void saveByTheirHosts(const ByHost& byHost)
{
    int started = 0;
    for (auto host = byHost.cbegin(); host != byHost.cend(); ++host) {
        signInOnServer(host.key(), SignUp::First);
        for (const std::shared_ptr<Meeting>& record : host.value())
            save(*record, started);
        backend::Client::waitUntilIdle(600000);
    }
}

// The keys of the log-in's finds named before the store opens, as the application names them; scripts/bench-compare
// builds this against earlier trees too, whose stores kept rows for every key.
template <typename Database = MeetingDatabase>
void nameTheFindsKeys()
{
    if constexpr (requires { Database::indexFoundKeys(); })
        Database::indexFoundKeys();
}

bool isMade()
{
    std::optional<backend::Error> error;
    const bool marked = !backend::Query("BenchData").whereKeyEqualTo("version", dataVersion).findObjects(error).isEmpty();
    // A store this build cannot read is not made again on top of what it holds.
    if (error) {
        std::fprintf(stderr, "cannot read the bench's store: %s\n", qPrintable(error->debugText()));
        std::exit(1);
    }
    return marked;
}

// Read only when the marker is missing, so mostly of an empty store; in a form that earlier trees compile too.
bool holdsMeetings()
{
    std::optional<backend::Error> error;
    return !backend::Query(QStringLiteral("Meeting")).findObjects(error).isEmpty();
}

QString storeName(BenchStores::Size size)
{
    switch (size) {
    case BenchStores::Size::Thousand:
        return QStringLiteral("tovra-bench-thousand");
    case BenchStores::Size::Small:
        return QStringLiteral("tovra-bench-small");
    case BenchStores::Size::Busy:
        return QStringLiteral("tovra-bench-busy");
    case BenchStores::Size::Large:
    case BenchStores::Size::Server:
        break;
    }
    return QStringLiteral("tovra-bench-large");
}

}  // namespace

QString BenchStores::user()
{
    return QStringLiteral("14155550132");
}

QString BenchStores::busyUser()
{
    return QStringLiteral("14155550199");
}

int BenchStores::meetingCount(Size size)
{
    switch (size) {
    case Size::Thousand:
        return 1000;
    case Size::Small:
        return 10000;
    case Size::Busy:
        return 100000;
    case Size::Large:
    case Size::Server:
        break;
    }
    return 200000;
}

QUrl BenchStores::server()
{
    return QUrl(qEnvironmentVariable("TOVRA_BENCH_SERVER_URL"));
}

void BenchStores::use(Size size)
{
    static std::optional<Size> current;
    if (current == size && backend::Client::isConfigured())
        return;
    if (size == Size::Server) {
        backend::Client::setBackendAddress(server());
        // The server knows only the application's own identifier.
        backend::Client::setApplicationId(TOVRA_APPLICATION_ID, TOVRA_CLIENT_KEY);
    } else {
        backend::Client::setBackendAddress(QUrl());
        backend::Client::enableLocalDatastore();
        backend::Client::setApplicationId(storeName(size), TOVRA_CLIENT_KEY);
    }
    current = size;
    const bool onServer = size == Size::Server;
    const QString signedIn = CurrentUser::username();
    // The server shows its objects only to those signed in; the marker is the user's.
    if (onServer)
        signInOnServer(user());
    // A store of an earlier layout is moved here, as the application's first open moves it, with the rows of the
    // keys of the log-in's finds, which a new store has from the start.
    if (!onServer) {
        nameTheFindsKeys();
        backend::Store::open();
    }
    const bool made = !isMade();
    if (made && holdsMeetings()) {
        // An interrupted making left meetings and no marker: making it again would add a second set on top.
        std::fprintf(stderr, "the store of %d meetings was left half made by an interrupted run: delete %s and run "
                     "again\n", meetingCount(size),
                     onServer ? "build-bench/data/server-cluster"
                              : qPrintable(backend::Store::databasePath() + QStringLiteral("*")));
        std::exit(1);
    }
    if (made) {
        std::fprintf(stderr, "making the store of %d meetings...\n", meetingCount(size));
        QRandomGenerator random(quint32(size) + 1);
        const QDateTime now = QDateTime::currentDateTime();
        const int own = size == Size::Thousand ? meetingCount(size) : size == Size::Busy ? 0 : 200;
        const int busy = size == Size::Large || onServer ? 10000 : size == Size::Busy ? meetingCount(size) : 0;
        ByHost byHost;
        ByHost* keep = onServer ? &byHost : nullptr;
        saveMeetings(random, user, own, now, keep);
        saveMeetings(random, busyUser, busy, now, keep);
        // Other users' meetings, with neither of the two users among their attendees.
        saveMeetings(random, [&random] { return otherUser(random); }, meetingCount(size) - own - busy, now, keep);
        saveByTheirHosts(byHost);
        if (onServer)
            signInOnServer(user());
        backend::Object marker("BenchData");
        marker.setValue("version", dataVersion);
        marker.saveInBackground();
        backend::Client::waitUntilIdle(600000);
    }
    if (onServer)
        signInOnServer(signedIn.isEmpty() ? user() : signedIn);
    else
        CurrentUser::setUsername(signedIn);
    if (!onServer)
        backend::Store::open();
}

void BenchStores::signIn(Size size, const QString& username)
{
    use(size);
    if (size == Size::Server)
        signInOnServer(username);
    else
        CurrentUser::setUsername(username);
}
