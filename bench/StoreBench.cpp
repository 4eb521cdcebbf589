/*
 * Google Benchmark cases that time how a meeting store serves a user's log-in reads, and the
 * foreground return, frame painting and log-in tap that sit on top of them, together with a
 * password hash, allocations, heap held, server and direct SQLite reads, background saves and file
 * size. Each case builds a Figure from its benchmark state and adds one value per iteration. A
 * store is picked with BenchStores, usually before the loop, so that making it stays outside the
 * timings. Most timed spans start only after MeetingListsRelease has nothing pending, so that
 * releasing lists from an earlier refresh is not counted. Ratio cases time two variants in every
 * iteration and add their quotient.
 */
#include "AllocationCount.h"
#include "BenchLists.h"
#include "BenchStores.h"
#include "Figure.h"
#include "UpcomingTabWindow.h"
#include "ConsoleToFile.h"

#include "Database/Account.h"
#include "Database/MeetingDatabase.h"
#include "Database/MeetingListsRelease.h"
#include "Model/CurrentUser.h"
#include "Model/Meeting.h"
#include "Platform/Backend/Client.h"
#include "Platform/Backend/Document.h"
#include "Platform/Backend/Error.h"
#include "Platform/Backend/Object.h"
#include "Platform/Backend/PasswordHash.h"
#include "Platform/Backend/Query.h"
#include "Platform/Backend/TextCache.h"
#include "Platform/Backend/User.h"
#include "Platform/Contacts/AddressBookFolder.h"
#include "Platform/Contacts/ContactStore.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "Storyboard/MainStoryboard.h"
#include "Storyboard/MainTabBarController.h"
#include "ViewControllers/LoginViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <variant>

#include <sqlite3.h>

#include <malloc.h>

namespace {

using Size = BenchStores::Size;

// Somebody comes back long after the last refresh, whose replaced lists are let go by then.
void oldListsLetGo()
{
    // Each turn of the event loop lets queued release work run; when nothing is pending the loop
    // returns at once.
    while (MeetingListsRelease::pending())
        QCoreApplication::processEvents();
}

// The sign-in and the release of old lists happen before the clock starts, so the returned
// milliseconds cover only BenchLists::logInReads.
double timedLogInReads(Size size, const QString& user)
{
    BenchStores::signIn(size, user);
    oldListsLetGo();
    const auto start = Figure::now();
    BenchLists::logInReads();
    return Figure::millisecondsSince(start);
}

// This is the shared description of a warm refresh; ReturnToForeground and ServerLogInReads append
// their own clause to it.
const QString warmRefresh = QStringLiteral("the three finds, their console lines and the sorted lists, with the lists of "
                                           "an earlier refresh loaded");

void LogInReads(benchmark::State& state, Size size, const QString& user, const QString& name, const QString& target)
{
    ConsoleToFile console;
    Figure figure(state, name, target, "ms", warmRefresh);
    // When the user's meetings are not found, the case returns with no iteration run and no figure
    // added.
    if (!BenchLists::findsTheUsersMeetings(state, size, user))
        return;
    for (auto _ : state)
        figure.add(timedLogInReads(size, user));
}

// The first refresh of a process, where nothing of the store has been read yet; scripts/bench runs it in processes
// of its own, one measurement each.
void BusyLogInReadsInAFreshProcess(benchmark::State& state)
{
    ConsoleToFile console;
    Figure figure(state, "log-in finds, 10,000 meetings of the user's own, first of a process", "under 100", "ms",
                  "the three finds, their console lines and the sorted lists, as a process's first refresh");
    for (auto _ : state) {
        // The check comes after the figure is added, so an empty store still records a time but
        // marks the run with an error.
        figure.add(timedLogInReads(Size::Large, BenchStores::busyUser()));
        if (BenchLists::listedMeetings() == 0)
            state.SkipWithError("the store shows the user no meeting");
    }
}

// With the user's lists loaded, as when the window comes back to the foreground: the refresh replaces them.
void ReturnToForeground(benchmark::State& state, Size size, const QString& name, const QString& target)
{
    ConsoleToFile console;
    Figure figure(state, name, target, "ms", warmRefresh + " and the notice to the screens handled");
    // Unlike LogInReads, this case signs in only once here, so every iteration refreshes over
    // lists already loaded for the same user.
    if (!BenchLists::findsTheUsersMeetings(state, size, BenchStores::busyUser()))
        return;
    for (auto _ : state) {
        oldListsLetGo();
        const auto start = Figure::now();
        BenchLists::logInReads();
        // Processing events inside the timed span counts the handlers that react to the refresh,
        // not only the reads themselves.
        QCoreApplication::processEvents();
        figure.add(Figure::millisecondsSince(start));
    }
}

// The return to the foreground as the person sees it: the upcoming tab on display in a phone-sized window; the
// refresh, the notice the screens hear and their reload, then the window painted.
void ReturnToTheFrame(benchmark::State& state, Size size, const QString& user, const QString& name,
                      const QString& target)
{
    ConsoleToFile console;
    Figure figure(state, name, target, "ms",
                  "the refresh of the return to the foreground, the screens' reload and the frame painted");
    // The contact store is put in the authorized state before any screen is built or any check
    // runs.
    contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::Authorized);
    if (!BenchLists::findsTheUsersMeetings(state, size, user))
        return;
    // The window is built once, outside the loop; its constructor settles it once, so the first
    // iteration starts from a painted tab.
    UpcomingTabWindow window;
    for (auto _ : state) {
        oldListsLetGo();
        // Settling before the clock starts keeps events and painting left from the previous
        // iteration out of this measurement.
        window.settle();
        const auto start = Figure::now();
        // The second settle puts the screens' reload and the repaint inside the timed span.
        MeetingDatabase::refreshAll();
        window.settle();
        figure.add(Figure::millisecondsSince(start));
    }
}

// Who types which name on the log-in screen: the address book holds a card for each of the two users.
struct Person {
    QString typedName;
    QString username;
};

// BenchStores::user() gets the first typed name, and any other username gets the second; in
// practice the only other caller is BenchStores::busyUser().
Person personOf(const QString& username)
{
    return {username == BenchStores::user() ? QStringLiteral("Sofia Alvarez") : QStringLiteral("Mara Lindqvist"),
            username};
}

// The cards are written only when the file is absent, so a file from an earlier run is kept as it
// is, even when the names change.
void writeTheUsersCards()
{
    const QString folder = contacts::AddressBookFolder::path();
    QFile file(folder + "/bench-users.vcf");
    if (file.exists())
        return;
    QDir().mkpath(folder);
    QByteArray cards;
    for (const QString& username : {BenchStores::user(), BenchStores::busyUser()}) {
        // The typed name is split on spaces; the first word becomes the given name and the last
        // word the family name, in the N field's family;given order.
        const QStringList names = personOf(username).typedName.split(' ');
        // The number as people write it; its digits are the user name.
        const QString number = QString("+%1 (%2) %3-%4")
                                   .arg(username.left(1), username.mid(1, 3), username.mid(4, 3), username.mid(7));
        cards += QString("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%2;%1;;;\r\nFN:%1 %2\r\nTEL;TYPE=CELL:%3\r\nEND:VCARD\r\n")
                     .arg(names.first(), names.last(), number)
                     .toUtf8();
    }
    if (file.open(QIODevice::WriteOnly))
        file.write(cards);
}

// The user's account in the store, made once, and nobody signed in.
void makeTheAccount(const QString& username)
{
    // A successful log-in shows that the account exists; only a failed one leads to a sign-up with
    // the same password.
    if (!Account::login(username, Account::accountPassword())) {
        backend::User user;
        user.setUsername(username);
        user.setPassword(Account::accountPassword());
        std::optional<backend::Error> error;
        user.signUp(error);
    }
    // The logout runs in both branches, so the benchmark always starts with nobody signed in.
    Account::logout();
}

template <typename Condition>
bool processEventsUntil(Condition condition)
{
    // The loop stops after 100,000 turns at most.
    for (int turn = 0; turn < 100000 && !condition(); ++turn)
        QCoreApplication::processEvents();
    // The condition is checked once more after the loop, so a condition that turns true on the
    // last turn still counts as met.
    return condition();
}

// The log-in as a person makes it on a freshly started application, with nothing in the keychain: the name typed on
// the log-in screen in a phone-sized window, then the tap on "log in", until the first frame that shows the tabs. Its
// target is one password hash, which the log-in cannot do without and which has a figure of its own, plus a margin.
void LogInTapToTheFrame(benchmark::State& state, Size size, const QString& user, const QString& name,
                        const QString& target)
{
    ConsoleToFile console;
    Figure figure(state, name, target, "ms",
                  "from the tap on \"log in\" to the first frame of the tabs, one password hash included");
    contacts::ContactStore::setAuthorizationStatus(contacts::ContactStore::AuthorizationStatus::Authorized);
    writeTheUsersCards();
    BenchStores::use(size);
    makeTheAccount(user);
    for (auto _ : state) {
        // Logging out in every iteration makes each tap a full log-in rather than a return to a
        // running session.
        Account::logout();
        oldListsLetGo();
        // A new window and storyboard instance are made in each iteration and dropped at its end,
        // so no screen state carries over.
        ui::Window window;
        auto* root = qobject_cast<ui::NavigationController*>(
            MainStoryboard::shared().instantiateInitialViewController());
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        // The first controller on the navigation stack is taken to be the log-in screen.
        auto* login = qobject_cast<LoginViewController*>(root->viewControllers().value(0));
        login->nameTextField()->setText(personOf(user).typedName);
        // The name lookup completes through the event loop, so the next line waits until the
        // screen has found a user for the typed name.
        login->lookUpTypedName();
        if (!processEventsUntil([login] { return login->user() != nullptr; })) {
            state.SkipWithError("the address book does not find the user's card");
            return;
        }
        // Pending events and a paint are flushed before the clock starts, so only the work after
        // the tap is measured.
        QCoreApplication::processEvents();
        window.repaint();
        const auto start = Figure::now();
        login->actionButton()->sendActions();
        // The tabs count as shown only once the top controller is a MainTabBarController whose
        // view is loaded and visible.
        const bool shown = processEventsUntil([root] {
            auto* tabs = qobject_cast<MainTabBarController*>(root->topViewController());
            return tabs && tabs->isViewLoaded() && tabs->view()->isVisible();
        });
        window.repaint();
        const double wait = Figure::millisecondsSince(start);
        // A failed log-in or an empty list ends the case with an error, and the wait of this
        // iteration is not added.
        if (!shown || BenchLists::listedMeetings() == 0) {
            state.SkipWithError(shown ? "the store shows the user no meeting" : "the log-in did not lead to the tabs");
            return;
        }
        figure.add(wait);
    }
    // The final logout leaves the store signed out for the cases that run after this one.
    Account::logout();
}

void OnePasswordHash(benchmark::State& state)
{
    Figure figure(state, "one password hash", "report", "ms", "the hash a log-in by password verifies, alone");
    for (auto _ : state) {
        const auto start = Figure::now();
        // DoNotOptimize keeps the hash from being dropped as unused; nothing but the hash falls
        // inside the timed span.
        benchmark::DoNotOptimize(backend::PasswordHash::of(Account::accountPassword()));
        figure.add(Figure::millisecondsSince(start));
    }
}

void AllocationsPerListedMeeting(benchmark::State& state)
{
    ConsoleToFile console;
    BenchStores::use(Size::Large);
    CurrentUser::setUsername(BenchStores::busyUser());
    // Loading the lists before the loop means every refreshAll replaces lists that are already in
    // memory, as a refresh does after a log-in.
    BenchLists::logInReads();
    Figure figure(state, "heap allocations per listed meeting, log-in finds of 10,000", "report", "allocations");
    for (auto _ : state) {
        const quint64 before = AllocationCount::total();
        MeetingDatabase::refreshAll();
        const quint64 made = AllocationCount::total() - before;
        // The divisor has a floor of 1, so an empty list yields the raw count instead of a
        // division by zero. For example, 60,000 allocations over 10,000 listed meetings gives 6.
        figure.add(double(made) / double(std::max<qsizetype>(BenchLists::listedMeetings(), 1)));
    }
}

// What the lists of the busy user's 10,000 meetings hold on the heap once loaded.
void ListedMeetingsMemory(benchmark::State& state)
{
    ConsoleToFile console;
    BenchStores::use(Size::Large);
    CurrentUser::setUsername(BenchStores::busyUser());
    Figure figure(state, "heap held by the lists of 10,000 meetings", "report", "MB");
    const auto inUse = [] {
        const struct mallinfo2 heap = mallinfo2();
        // In glibc's mallinfo2, uordblks is the bytes in use in the arena and hblkhd is the bytes
        // in mmapped blocks; together they give the heap in use.
        return double(heap.uordblks + heap.hblkhd);
    };
    for (auto _ : state) {
        MeetingDatabase::attendingMeetings() = {};
        MeetingDatabase::hostingMeetings() = {};
        // The lists are emptied and their release is drained before the baseline, so memory from
        // the previous iteration is not counted.
        oldListsLetGo();
        const double before = inUse();
        BenchLists::logInReads();
        // Draining again after the read means only the new lists stay in the difference. For
        // example, a difference of 52,428,800 bytes divided by 1,048,576 is 50 MB.
        oldListsLetGo();
        figure.add((inUse() - before) / (1024 * 1024));
    }
}

// The same reads through the remote engine, on the server scripts/bench starts, signed in as the user.
void ServerLogInReads(benchmark::State& state, const QString& user, const QString& name, const QString& target)
{
    ConsoleToFile console;
    Figure figure(state, name, target, "ms", warmRefresh + ", through tovra-server");
    // An empty server address skips the case before any read is attempted.
    if (BenchStores::server().isEmpty()) {
        state.SkipWithError("no server given in TOVRA_BENCH_SERVER_URL (scripts/bench starts one)");
        return;
    }
    if (!BenchLists::findsTheUsersMeetings(state, Size::Server, user))
        return;
    for (auto _ : state)
        figure.add(timedLogInReads(Size::Server, user));
}

void LogInReadsRatio(benchmark::State& state)
{
    ConsoleToFile console;
    BenchStores::use(Size::Small);
    // Both stores are prepared before the loop, so making either one is never inside a timed read.
    BenchStores::use(Size::Large);
    Figure figure(state, "log-in finds, 200 meetings: 200,000 ÷ 10,000", "at most 1.3", "×");
    for (auto _ : state) {
        const double small = timedLogInReads(Size::Small, BenchStores::user());
        const double large = timedLogInReads(Size::Large, BenchStores::user());
        // A result above 1 means the larger store is slower. For example, 12 ms for the large
        // store over 10 ms for the small one gives 1.2.
        figure.add(large / small);
    }
}

// The class name is used both as a binding in the direct statements and as an input to the
// checksum of decoded rows.
const QString meetingClass = QStringLiteral("Meeting");

// The statements the client runs for the three finds of a log-in, run directly on the file, reading the same
// columns: the first constraint's index row drives, the others are probes by seq, the order a probe too.
const QByteArray keyIdSql = "key_id = (SELECT id FROM key_names WHERE class_name = ? AND name = ?)";
// Placeholders are bound by position, so each DirectFind's bindings must follow this text's order.
// The driving row takes 4 (class, name, kind, value). Each probe takes 4, except the second probe,
// which takes 3 because its kind is written into the text. The ORDER BY subquery takes 2 and the
// outer class_name takes 1. With two probes that gives 14 bindings; with one probe it gives 11.
QByteArray findSql(const char* drivingTable, int probes)
{
    QByteArray sql = QByteArray("SELECT o.id, o.document, o.revision, o.checksum FROM (SELECT d.seq AS seq FROM ") +
                     drivingTable + " d WHERE d." + keyIdSql + " AND d.kind = ? AND d.value = ?";
    for (int probe = 0; probe < probes; ++probe)
        sql += " AND EXISTS (SELECT 1 FROM scalars x WHERE x.seq = d.seq AND x." + keyIdSql +
               (probe == 1 ? " AND x.kind = 4 AND x.value >= ?)" : " AND x.kind = ? AND x.value = ?)");
    // In SQLite, LIMIT -1 means no limit. CROSS JOIN makes SQLite keep the left side as the outer
    // loop, so the ordered subquery drives and objects is looked up by seq in that order.
    return sql + " ORDER BY (SELECT x.value FROM scalars x WHERE x.seq = d.seq AND x." + keyIdSql +
           "), d.seq LIMIT -1) s CROSS JOIN objects o ON o.seq = s.seq WHERE o.class_name = ?";
}

using Binding = std::variant<QByteArray, qint64>;

// A statement text paired with its values, listed in the order of the text's placeholders.
struct DirectFind {
    QByteArray sql;
    QList<Binding> bindings;
};

// The attending find, the sent hosting find and the drafts, of the user at the moment now.
QList<DirectFind> logInFinds(const QString& user, const QDateTime& now)
{
    const QByteArray me = user.toUtf8();
    const QByteArray meeting = meetingClass.toUtf8();
    const qint64 text = 1;
    // The start-date bound is bound as milliseconds since the epoch.
    const qint64 from = now.toMSecsSinceEpoch();
    // The three finds go in a fixed order: LogInStatements caches one prepared statement per
    // position, and ClientFindRatio takes only the first, the attending find.
    return {
        {findSql("members", 2),
         {meeting, "attendees", text, me, meeting, "status", text, "Sent", meeting, "startDate", from, meeting,
          "startDate", meeting}},
        {findSql("scalars", 2),
         {meeting, "host", text, me, meeting, "status", text, "Sent", meeting, "startDate", from, meeting, "startDate",
          meeting}},
        {findSql("scalars", 1),
         {meeting, "host", text, me, meeting, "status", text, "Unsent", meeting, "startDate", meeting}},
    };
}

// How far the direct find goes with each row: the bare columns, or on through the project's own decoder into
// values, with the checksum checked, as the client reads a row.
enum class Rows { Bare, Decoded };

// Steps the find on the connection; prepares its statement on its first run, as the client prepares its own on
// first use.
double directFind(sqlite3* db, sqlite3_stmt*& statement, const DirectFind& find, Rows rows)
{
    // The clock starts before the prepare, so the first call on a statement also counts its
    // preparation.
    const auto start = Figure::now();
    if (!statement)
        sqlite3_prepare_v2(db, find.sql.constData(), -1, &statement, nullptr);
    for (int i = 0; i < find.bindings.size(); ++i) {
        if (const auto* text = std::get_if<QByteArray>(&find.bindings[i]))
            sqlite3_bind_text(statement, i + 1, text->constData(), int(text->size()), SQLITE_STATIC);
        else
            sqlite3_bind_int64(statement, i + 1, std::get<qint64>(find.bindings[i]));
    }
    // The bytes total only gives each row's reads something to feed into DoNotOptimize; it is not
    // a meaningful size.
    qint64 bytes = 0;
    // One cache per thread is kept across calls and handed to every decode on that thread.
    thread_local backend::TextCache texts;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, 1));
        // The sizes are read after sqlite3_column_text and sqlite3_column_blob, the order SQLite
        // asks for, so that they describe the same form of the value.
        const int idSize = sqlite3_column_bytes(statement, 0);
        const int blobSize = sqlite3_column_bytes(statement, 1);
        bytes += idSize + blobSize + sqlite3_column_int64(statement, 2);
        if (rows == Rows::Bare) {
            benchmark::DoNotOptimize(id);
            benchmark::DoNotOptimize(blob);
            bytes += sqlite3_column_int64(statement, 3);
            continue;
        }
        const QString objectId = QString::fromUtf8(id, idSize);
        // fromRawData does not copy, so the document is valid only until the next step of the
        // statement.
        const QByteArray document = QByteArray::fromRawData(blob, blobSize);
        // A row whose checksum does not match column 3 is skipped without being decoded.
        if (backend::Document::checksum(meetingClass, objectId, document) != sqlite3_column_int64(statement, 3))
            continue;
        backend::Document::decode(document, [&bytes](qint64 key, backend::Value&& value) {
            bytes += key;
            benchmark::DoNotOptimize(value);
        }, &texts);
    }
    // The reset lets the next call rebind the same prepared statement and step it from the start.
    sqlite3_reset(statement);
    benchmark::DoNotOptimize(bytes);
    return Figure::millisecondsSince(start);
}

// A read-only connection to the store's file with the cache and the mapping of the client's own connections.
sqlite3* directConnection()
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(backend::Client::databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // A negative cache_size is in KiB, which gives a 32 MiB page cache; mmap_size permits mapping
    // up to 256 MiB of the file.
    sqlite3_exec(db, "PRAGMA cache_size=-32768; PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    return db;
}

// The floor under a log-in's refresh: its three statements stepped on a bare connection, nothing decoded.
void LogInStatements(benchmark::State& state, Size size, const QString& name)
{
    ConsoleToFile console;
    Figure figure(state, name, "report", "ms", "the three statements of the log-in finds, stepped on the SQLite C API");
    if (!BenchLists::findsTheUsersMeetings(state, size, BenchStores::busyUser()))
        return;
    // The connection opens after the store is checked, so it reads the store that BenchLists has
    // just selected.
    sqlite3* db = directConnection();
    sqlite3_stmt* statements[3] = {nullptr, nullptr, nullptr};
    for (auto _ : state) {
        // The finds are rebuilt in each iteration with the current time, so the start-date bound
        // moves forward from run to run.
        const QList<DirectFind> finds = logInFinds(BenchStores::busyUser(), QDateTime::currentDateTime());
        double total = 0;
        for (int i = 0; i < 3; ++i)
            total += directFind(db, statements[i], finds[i], Rows::Bare);
        figure.add(total);
    }
    // The statements are finalized before the connection is closed.
    for (sqlite3_stmt* statement : statements)
        sqlite3_finalize(statement);
    sqlite3_close(db);
}

void ClientFindRatio(benchmark::State& state, const QString& name, Rows rows)
{
    ConsoleToFile console;
    BenchStores::use(Size::Large);
    sqlite3* db = directConnection();
    sqlite3_stmt* statement = nullptr;
    Figure figure(state, name, rows == Rows::Bare ? "report" : "at most 1.2", "×");
    for (auto _ : state) {
        // The direct statement and the client query share one moment, so both apply the same
        // start-date bound.
        const QDateTime now = QDateTime::currentDateTime();
        const double direct = directFind(db, statement, logInFinds(BenchStores::user(), now).first(), rows);
        const auto start = Figure::now();
        std::optional<backend::Error> error;
        // The query has the same constraints and order as the first direct find: attendees
        // containing the user, a Sent status, a start date from now on, ascending by start date.
        const QList<backend::Object> found = backend::Query("Meeting")
                                                 .whereKeyContainsAll("attendees", {backend::Value(BenchStores::user())})
                                                 .whereKeyEqualTo("status", "Sent")
                                                 .whereKeyGreaterThanOrEqualTo("startDate", now)
                                                 .orderByAscending("startDate")
                                                 .findObjects(error);
        const double client = Figure::millisecondsSince(start);
        benchmark::DoNotOptimize(found);
        // For example, 6 ms through the client over 5 ms direct gives 1.2, the limit of the
        // decoded variant's target.
        figure.add(client / direct);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// scripts/bench runs this in processes of its own, one measurement each.
void ClientFindRatioInAFreshProcess(benchmark::State& state)
{
    ClientFindRatio(state, "client find ÷ the same statement through the SQLite C API, in a fresh process", Rows::Bare);
}

void ClientFindRatioWithListsLoaded(benchmark::State& state)
{
    ConsoleToFile console;
    BenchStores::use(Size::Large);
    CurrentUser::setUsername(BenchStores::busyUser());
    // The busy user's lists are loaded first, so the ratio is measured while those lists occupy
    // memory.
    BenchLists::logInReads();
    ClientFindRatio(state, "client find ÷ the same statement through the SQLite C API, the busy user's lists loaded",
                    Rows::Bare);
}

void ClientFindRatioToDecodedRows(benchmark::State& state)
{
    ConsoleToFile console;
    BenchStores::use(Size::Large);
    CurrentUser::setUsername(BenchStores::busyUser());
    // Rows::Decoded makes the direct side check and decode each row, so the ratio compares like
    // work on both sides.
    BenchLists::logInReads();
    ClientFindRatio(state,
                    "client find ÷ the same statement, each row checked and decoded into values by the project's "
                    "decoder, the busy user's lists loaded",
                    Rows::Decoded);
}

// 1,000 saves started at once, until the last completion; the meetings go again afterwards.
double savesPerSecond(Size size)
{
    BenchStores::use(size);
    QList<backend::Object> objects;
    Meeting record;
    record.setStatus(Meeting::Status::Sent);
    record.setHost("15559999999");
    record.setTitle(QString("Burst"));
    record.setStartDate(QDateTime::currentDateTime().addDays(30));
    record.setAttendees({"15559999998", "15559999997"});
    // The clock starts before the objects are filled, so building the 1,000 objects is counted
    // along with the wait until the client is idle.
    const auto start = Figure::now();
    for (int i = 0; i < 1000; ++i) {
        backend::Object object("Meeting");
        MeetingDatabase::copyMeetingToObject(record, object);
        objects.append(object);
    }
    backend::Client::waitUntilIdle(600000);
    const double seconds = Figure::millisecondsSince(start) / 1000;
    // The deletes come after the timing, so the store returns to its size for the next run without
    // adding to the figure.
    for (backend::Object& object : objects)
        object.deleteInBackground();
    backend::Client::waitUntilIdle(600000);
    // For example, 2,500 ms is 2.5 s, which gives 400 saves per second.
    return 1000 / seconds;
}

void Saves(benchmark::State& state, Size size, const QString& name)
{
    BenchStores::use(size);
    Figure figure(state, name, "report", "saves/s");
    for (auto _ : state)
        figure.add(savesPerSecond(size));
}

void SavesRatio(benchmark::State& state)
{
    BenchStores::use(Size::Small);
    BenchStores::use(Size::Large);
    Figure figure(state, "saves per second: 10,000 ÷ 200,000", "at most 1.3", "×");
    // For example, 400 saves/s on the small store over 350 on the large one gives about 1.14.
    for (auto _ : state)
        figure.add(savesPerSecond(Size::Small) / savesPerSecond(Size::Large));
}

void BytesPerMeeting(benchmark::State& state)
{
    BenchStores::use(Size::Large);
    // The path is read before the shutdown.
    const QString path = backend::Client::databasePath();
    // Everything into the file itself, so that its size is the store's.
    backend::Client::shutdown();
    Figure figure(state, "database file per meeting (200,000 meetings)", "under 1,000", "bytes");
    for (auto _ : state)
        figure.add(double(QFileInfo(path).size()) / BenchStores::meetingCount(Size::Large));
}

}  // namespace

// BENCHMARK_CAPTURE registers the case as LogInReads/small and passes the arguments after the
// label to the function; Iterations fixes the iteration count in place of automatic calibration.
BENCHMARK_CAPTURE(LogInReads, small, Size::Small, BenchStores::user(),
                  "log-in finds, 200 meetings in a store of 10,000", "under 20")
    ->Iterations(20);
BENCHMARK_CAPTURE(LogInReads, large, Size::Large, BenchStores::user(),
                  "log-in finds, 200 meetings in a store of 200,000", "under 20")
    ->Iterations(20);
BENCHMARK(LogInReadsRatio)->Iterations(20);
BENCHMARK_CAPTURE(LogInReads, busy, Size::Large, BenchStores::busyUser(),
                  "log-in finds, 10,000 meetings of the user's own", "under 100")
    ->Iterations(3);
BENCHMARK_CAPTURE(LogInReads, busyStore, Size::Busy, BenchStores::busyUser(),
                  "log-in finds, 100,000 meetings of the user's own", "under 1,000")
    ->Iterations(2);
BENCHMARK_CAPTURE(ReturnToForeground, busy, Size::Large, "return to the foreground, 10,000 meetings of the user's own",
                  "under 100")
    ->Iterations(3);
BENCHMARK_CAPTURE(ReturnToForeground, busyStore, Size::Busy,
                  "return to the foreground, 100,000 meetings of the user's own", "under 1,000")
    ->Iterations(2);
BENCHMARK_CAPTURE(ReturnToTheFrame, small, Size::Large, BenchStores::user(),
                  "return to the frame, 200 meetings in a store of 200,000", "report")
    ->Iterations(10);
BENCHMARK_CAPTURE(ReturnToTheFrame, busy, Size::Large, BenchStores::busyUser(),
                  "return to the frame, 10,000 meetings of the user's own", "under 100")
    ->Iterations(3);
BENCHMARK_CAPTURE(ReturnToTheFrame, busyStore, Size::Busy, BenchStores::busyUser(),
                  "return to the frame, 100,000 meetings of the user's own", "under 1,000")
    ->Iterations(2);
BENCHMARK(OnePasswordHash)->Iterations(5);
BENCHMARK_CAPTURE(LogInTapToTheFrame, small, Size::Large, BenchStores::user(),
                  "log-in tap to the frame, 200 meetings in a store of 200,000", "report")
    ->Iterations(5);
BENCHMARK_CAPTURE(LogInTapToTheFrame, busy, Size::Large, BenchStores::busyUser(),
                  "log-in tap to the frame, 10,000 meetings of the user's own", "under one password hash + 100")
    ->Iterations(3);
BENCHMARK_CAPTURE(LogInTapToTheFrame, busyStore, Size::Busy, BenchStores::busyUser(),
                  "log-in tap to the frame, 100,000 meetings of the user's own", "report")
    ->Iterations(2);
BENCHMARK_CAPTURE(LogInStatements, busy, Size::Large,
                  "the floor: the statements of the log-in finds, 10,000 meetings of the user's own")
    ->Iterations(3);
BENCHMARK_CAPTURE(LogInStatements, busyStore, Size::Busy,
                  "the floor: the statements of the log-in finds, 100,000 meetings of the user's own")
    ->Iterations(2);
BENCHMARK(AllocationsPerListedMeeting)->Iterations(2);
// One iteration and one repetition, so the heap figure comes from a single load.
BENCHMARK(ListedMeetingsMemory)->Iterations(1)->Repetitions(1);
BENCHMARK_CAPTURE(ServerLogInReads, small, BenchStores::user(),
                  "log-in finds through the server, 200 meetings in a store of 200,000", "under 50")
    ->Iterations(20);
BENCHMARK_CAPTURE(ServerLogInReads, busy, BenchStores::busyUser(),
                  "log-in finds through the server, 10,000 meetings of the user's own", "under 200")
    ->Iterations(3);
// A single iteration, because only the first refresh of a process is the one this case describes.
BENCHMARK(BusyLogInReadsInAFreshProcess)->Iterations(1);
// A single iteration, so the ratio comes from a statement the process has never run before.
BENCHMARK(ClientFindRatioInAFreshProcess)->Iterations(1);
BENCHMARK(ClientFindRatioWithListsLoaded)->Iterations(20);
BENCHMARK(ClientFindRatioToDecodedRows)->Iterations(20);
// Few runs: each waits for 1,000 commits to reach the disk, and as long again for the deletes.
BENCHMARK_CAPTURE(Saves, small, Size::Small, "1,000 background saves, store of 10,000")->Iterations(1)->Repetitions(3);
// Three repetitions of one iteration each give three separate save bursts on the large store.
BENCHMARK_CAPTURE(Saves, large, Size::Large, "1,000 background saves, store of 200,000")->Iterations(1)->Repetitions(3);
BENCHMARK(SavesRatio)->Iterations(1)->Repetitions(3);
// The client is shut down inside this case, so it is registered last.
BENCHMARK(BytesPerMeeting)->Iterations(1)->Repetitions(1);
