// Load on a running tovra-server: clients that each sign up, then, until the time is up, make the finds the
// application makes at log-in and a background save. Afterwards every acknowledged save must be found. With
// --database, the database is stopped and started again halfway through; errors are allowed only meanwhile.
// A sign-up that the server answers "busy" (503, code 155) is no error: it is tried again a little later.
// Then one user's find and log-in are timed on a quiet server and again while each attack runs alone: finds and
// wrong log-ins sent and hung up with connections left idle or with half-sent headers, pipelined requests that
// end in a body never sent, blank-line connections from many loopback addresses, wrong log-ins of the user's
// name from other addresses, finds over the stranger's own objects, sign-ups of taken names, and meetings of
// nearly the most a meeting holds inviting another user, whose find of them is timed too. Attacks come only
// from loopback addresses (127.0.0.0/8), are bounded in connections and last --attack-seconds each. With --server-pid, the server's peak
// memory is given too. With --results, the figures also go to a file in the form scripts/bench reads from every
// benchmark.

#include "Support/RawHttpClient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QTcpSocket>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr qint64 day = 86'400'000;

struct Sample {
    qint64 at;  // milliseconds since the start of the run
    double milliseconds;
    int status;  // 0 when no answer came
    bool ok;
    bool busy = false;  // a clear "busy" answer, to be tried again
};

struct ClientResult {
    QMap<QString, QList<Sample>> samples;
    QStringList acknowledged;
    QByteArray token;
};

struct Run {
    QUrl url;
    QString prefix;
    int clients = 50;
    qint64 durationMs = 60'000;
    int maximumRounds = 20'000;
    QElapsedTimer clock;
};

RawHttpClient::Headers clientHeaders(const QByteArray& token = QByteArray())
{
    RawHttpClient::Headers headers{{"X-Tovra-Application-Id", TOVRA_APPLICATION_ID}, {"X-Tovra-Client-Key", TOVRA_CLIENT_KEY}};
    if (!token.isEmpty())
        headers.append({"Authorization", "Bearer " + token});
    return headers;
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject constraint(const char* key, const char* op, const QJsonValue& value)
{
    return {{"key", key}, {"op", op}, {"value", value}};
}

QString username(const Run& run, int client)
{
    return run.prefix + QString::number(client);
}

// One client's run: sign up, then log-in finds and a save, round after round until the time is up.
ClientResult runClient(const Run& run, int index)
{
    const QString me = username(run, index);
    RawHttpClient http(run.url);
    ClientResult result;
    auto timed = [&](const QString& operation, int expected, const QByteArray& path, const QByteArray& body) {
        const qint64 at = run.clock.elapsed();
        QElapsedTimer timer;
        timer.start();
        auto response = http.send("POST", path, body, clientHeaders(result.token));
        const bool busy = response.status == 503 && response.errorCode() == 155;
        result.samples[operation].append(
            {at, double(timer.nsecsElapsed()) / 1e6, response.status, response.status == expected, busy});
        return response;
    };
    // What the application finds when a user logs in: meetings they attend, and their own sent and draft ones.
    auto logInFinds = [&] {
        const QJsonValue now = QJsonObject{{"date", double(QDateTime::currentMSecsSinceEpoch())}};
        const QJsonArray queries[] = {
            {constraint("attendees", "all", QJsonArray{me}), constraint("status", "eq", "Sent"),
             constraint("startDate", "gte", now)},
            {constraint("host", "eq", me), constraint("status", "eq", "Sent"), constraint("startDate", "gte", now)},
            {constraint("host", "eq", me), constraint("status", "eq", "Unsent")},
        };
        const qint64 at = run.clock.elapsed();
        QElapsedTimer timer;
        timer.start();
        bool ok = true;
        for (const QJsonArray& where : queries)
            ok = timed("find", 200, "/v1/classes/Meeting/find", json({{"where", where}, {"order", "startDate"}})).status == 200 && ok;
        result.samples["log-in finds"].append({at, double(timer.nsecsElapsed()) / 1e6, ok ? 200 : 0, ok});
        return ok;
    };
    auto save = [&] {
        auto* random = QRandomGenerator::global();
        QJsonArray attendees;
        for (int i = 0; i < 3; ++i)
            attendees.append(username(run, int(random->bounded(run.clients))));
        const QJsonObject values{
            {"title", QStringLiteral("Load %1").arg(result.acknowledged.size())},
            {"host", me},
            {"status", random->bounded(4) == 0 ? "Unsent" : "Sent"},
            {"startDate", QJsonObject{{"date", double(QDateTime::currentMSecsSinceEpoch() + random->bounded(30) * day)}}},
            {"attendees", attendees},
        };
        const auto response = timed("save", 201, "/v1/classes/Meeting", json({{"values", values}}));
        if (response.status == 201)
            result.acknowledged.append(response.json().value("objectId").toString());
        return response.status == 201;
    };

    while (result.token.isEmpty() && run.clock.elapsed() < run.durationMs) {
        const auto signedUp = timed("sign up", 201, "/v1/users", json({{"username", me}, {"password", TOVRA_ACCOUNT_PASSWORD}}));
        result.token = signedUp.json().value("sessionToken").toString().toLatin1();
        if (result.token.isEmpty())
            QThread::msleep(200);
    }
    if (result.token.isEmpty())
        return result;
    for (int round = 0; round < run.maximumRounds && run.clock.elapsed() < run.durationMs; ++round) {
        const bool found = logInFinds();
        // As a person would, a client waits a little after a failure before trying again.
        if (!save() || !found)
            QThread::msleep(200);
    }
    return result;
}

double percentile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min<qsizetype>(values.size() - 1, qsizetype(fraction * double(values.size())))];
}

// Stops and starts the database with the given program, halfway through; gives when it was down.
std::pair<qint64, qint64> restartDatabase(const Run& run, const QString& control)
{
    QThread::msleep(ulong(run.durationMs / 2));
    const qint64 stopped = run.clock.elapsed();
    QProcess::execute(control, {"stop"});
    QThread::msleep(1000);
    QProcess::execute(control, {"start"});
    return {stopped, run.clock.elapsed()};
}

// One figure in the form of a Google Benchmark run, labelled "name|target|unit" as scripts/bench expects.
QJsonObject figure(const QString& name, const QString& target, const QString& unit, double value)
{
    return {{"name", name}, {"run_type", "iteration"}, {"label", name + "|" + target + "|" + unit}, {"value", value}};
}

struct UserTimes {
    double find = 0;
    double logIn = 0;
    int failed = 0;  // answers other than 200
};

// One user's find of their meetings and log-in, one after the other for a while; the medians. The session is
// the newest one the log-ins gave.
UserTimes userTimes(const Run& run, const QString& me, QByteArray& session, qint64 forMs)
{
    RawHttpClient http(run.url);
    QList<double> finds, logIns;
    int failed = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < forMs) {
        QElapsedTimer timer;
        timer.start();
        const int found = http.send("POST", "/v1/classes/Meeting/find",
                                    json({{"where", QJsonArray{constraint("host", "eq", me)}}}), clientHeaders(session))
                              .status;
        finds << double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const auto logIn =
            http.send("POST", "/v1/login", json({{"username", me}, {"password", TOVRA_ACCOUNT_PASSWORD}}), clientHeaders());
        logIns << double(timer.nsecsElapsed()) / 1e6;
        const int loggedIn = logIn.status;
        // As the application does: the newest session is the one in use (a user keeps a few dozen at most).
        if (loggedIn == 200)
            session = logIn.json().value("sessionToken").toString().toLatin1();
        failed += (found != 200) + (loggedIn != 200);
    }
    return {percentile(finds, 0.5), percentile(logIns, 0.5), failed};
}

// A stranger's attack: loops, each on a thread of its own, run until the attack ends.
class Attack {
public:
    using Loop = std::function<void(const std::atomic<bool>& stop)>;

    explicit Attack(const std::vector<Loop>& loops)
    {
        for (const Loop& loop : loops) {
            m_threads.emplace_back(QThread::create([this, loop] { loop(m_stop); }));
            m_threads.back()->start();
        }
    }

    ~Attack()
    {
        m_stop = true;
        for (auto& thread : m_threads)
            thread->wait();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::unique_ptr<QThread>> m_threads;
};

// A loopback address of 127.0.0.0/8 other than 127.0.0.1, which the quiet user calls from.
QHostAddress strangerAddress(quint32 number)
{
    return QHostAddress((127u << 24) | (0x010000u + number % 0xFEFFFFu));
}

// A request sent from a stranger's address and hung up on before its answer.
void sendAndHangUpAsStranger(const Run& run, const QByteArray& path, const QByteArray& body, const QByteArray& session)
{
    RawHttpClient http(run.url);
    http.setLocalAddress(strangerAddress(0));
    http.sendAndHangUp("POST", path, body, clientHeaders(session));
}

// Repeats the step until stopped.
Attack::Loop repeat(const std::function<void()>& step)
{
    return [step](const std::atomic<bool>& stop) {
        while (!stop)
            step();
    };
}

std::vector<Attack::Loop> times(int count, const Attack::Loop& loop)
{
    return std::vector<Attack::Loop>(size_t(count), loop);
}

// Connections that hold on, every writeEvery-th with the bytes given, from so many strangers' addresses,
// up to the count at once: the server closes them after its time-out, and they come back.
Attack::Loop heldConnections(const Run& run, int count, int addresses, const QByteArray& bytes, int writeEvery)
{
    return [&run, count, addresses, bytes, writeEvery](const std::atomic<bool>& stop) {
        std::vector<std::unique_ptr<QTcpSocket>> held;
        quint32 next = 0;
        while (!stop) {
            std::erase_if(held, [](const auto& socket) { return socket->state() != QAbstractSocket::ConnectedState; });
            while (!stop && int(held.size()) < count) {
                auto socket = std::make_unique<QTcpSocket>();
                socket->bind(strangerAddress(next++ % quint32(addresses)));
                socket->connectToHost(run.url.host(), quint16(run.url.port()));
                if (!socket->waitForConnected(2000))
                    break;
                if (held.size() % size_t(writeEvery) == 0)
                    socket->write(bytes);
                socket->waitForBytesWritten(100);
                held.push_back(std::move(socket));
            }
            for (const auto& socket : held)
                socket->waitForReadyRead(0);
            QThread::msleep(200);
        }
    };
}

// What strangers with the build's key try, one attack at a time.
struct Attacks {
    QString name;
    std::function<std::vector<Attack::Loop>()> loops;
};

std::vector<Attacks> attacks(const Run& run, const QByteArray& attacker, const QString& quietUser,
                             const QStringList& takenNames)
{
    QJsonArray elements;
    for (int i = 0; i < 100; ++i)
        elements.append(QStringLiteral("%1").arg(i, 50, 10, QLatin1Char('x')));
    QJsonArray where;
    for (int i = 0; i < 16; ++i)
        where.append(constraint("attendees", "all", elements));
    const QByteArray largeFind = json({{"where", where}});
    QJsonArray tooMany;
    for (int i = 0; i < 30'000; ++i)
        tooMany.append(QString::number(i));
    const QByteArray hugeFind = json({{"where", QJsonArray{constraint("attendees", "all", tooMany)}}});
    QByteArray pipelined;
    const QByteArray smallFind = json({{"where", QJsonArray{constraint("host", "eq", "1")}}});
    for (int i = 0; i < 16; ++i) {
        pipelined += "POST /v1/classes/Meeting/find HTTP/1.1\r\nHost: x\r\nX-Tovra-Application-Id: " TOVRA_APPLICATION_ID
                     "\r\nX-Tovra-Client-Key: " TOVRA_CLIENT_KEY "\r\nAuthorization: Bearer " + attacker +
                     "\r\nContent-Length: " + QByteArray::number(smallFind.size()) + "\r\n\r\n" + smallFind;
    }
    // The last one's body is the next request's headers, if the server loses its place.
    pipelined += "POST /v1/classes/Meeting/find HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\n";
    auto wrongLogIns = std::make_shared<std::atomic<int>>(0);

    return {
        {"finds and wrong log-ins sent and hung up, idle and half-sent connections", [=, &run] {
             // All from one stranger's address, not the user's own: what the server does to an address it
             // shares with an attacker (a NAT) is not what this measures.
             std::vector<Attack::Loop> loops = times(4, repeat([&run, largeFind, attacker] {
                 sendAndHangUpAsStranger(run, "/v1/classes/Meeting/find", largeFind, attacker);
             }));
             loops.push_back(repeat([&run, hugeFind, attacker] {
                 sendAndHangUpAsStranger(run, "/v1/classes/Meeting/find", hugeFind, attacker);
             }));
             loops.push_back(repeat([&run, wrongLogIns] {
                 if ((*wrongLogIns)++ >= 300) {
                     QThread::msleep(100);
                     return;
                 }
                 const QString name = QString::number(5'550'000'000LL + QRandomGenerator::global()->bounded(1'000'000));
                 sendAndHangUpAsStranger(run, "/v1/login", json({{"username", name}, {"password", "guess"}}), {});
             }));
             loops.push_back(heldConnections(run, 200, 1, "POST /v1/classes/Meeting/find HTTP/1.1\r\nHost: x\r\nX-Tovra-", 2));
             return loops;
         }},
        {"pipelined requests that end in a body announced and never sent", [=, &run] {
             return times(4, repeat([&run, pipelined] {
                 QTcpSocket socket;
                 socket.bind(strangerAddress(0));
                 socket.connectToHost(run.url.host(), quint16(run.url.port()));
                 if (!socket.waitForConnected(2000))
                     return;
                 socket.write(pipelined);
                 QElapsedTimer reading;
                 reading.start();
                 while (!reading.hasExpired(1000) && socket.waitForReadyRead(200))
                     socket.readAll();
             }));
         }},
        {"blank-line connections, 2,000 from 40 addresses", [=, &run] {
             return times(4, heldConnections(run, 500, 40, "\r\n\r\n", 1));
         }},
        {"wrong log-ins of the user's name from other addresses, kept alive", [=, &run] {
             return times(4, [&run, quietUser](const std::atomic<bool>& stop) {
                 RawHttpClient http(run.url);
                 http.setLocalAddress(strangerAddress(QRandomGenerator::global()->generate()));
                 const QByteArray body = json({{"username", quietUser}, {"password", "guess"}});
                 while (!stop)
                     http.send("POST", "/v1/login", body, clientHeaders());
             });
         }},
        {"finds over the stranger's own 3,000 objects, every page read", [=, &run] {
             return times(8, [&run, attacker](const std::atomic<bool>& stop) {
                 RawHttpClient http(run.url);
                 while (!stop) {
                     QJsonObject find{{"order", "text"}};
                     for (int page = 0; page < 10 && !stop; ++page) {
                         const auto answer = http.send("POST", "/v1/classes/Junk/find", json(find), clientHeaders(attacker));
                         const QJsonValue continuation = answer.json().value("continuation");
                         if (!continuation.isString())
                             break;
                         find.insert("continuation", continuation);
                     }
                 }
             });
         }},
        {"sign-ups of taken names with the build's password, 30 callers", [=, &run] {
             return times(30, [&run, takenNames](const std::atomic<bool>& stop) {
                 RawHttpClient http(run.url);
                 while (!stop) {
                     const QString name = takenNames.value(int(QRandomGenerator::global()->bounded(qsizetype(takenNames.size()))));
                     http.send("POST", "/v1/users", json({{"username", name}, {"password", TOVRA_ACCOUNT_PASSWORD}}),
                               clientHeaders());
                 }
             });
         }},
    };
}

// The stranger's own objects for the finds over them, made before the attacks.
void makeOwnObjects(const Run& run, const QByteArray& attacker, int count)
{
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back(QThread::create([&run, attacker, count, t] {
            RawHttpClient http(run.url);
            for (int i = t; i < count; i += 8) {
                const QJsonObject values{{"text", QStringLiteral("%1").arg(i, 900, 10, QLatin1Char('j'))}};
                http.send("POST", "/v1/classes/Junk", json({{"values", values}}), clientHeaders(attacker));
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
}

// Meetings of nearly the most a meeting may hold, inviting the victim; gives how many the server took.
int inviteToHugeMeetings(const Run& run, const QString& host, const QByteArray& hostToken, const QString& victim, int count)
{
    RawHttpClient http(run.url);
    int made = 0;
    for (int i = 0; i < count; ++i) {
        const QJsonObject values{{"host", host},
                                 {"status", "Sent"},
                                 {"title", QString(250'000, 'h')},
                                 {"startDate", QJsonObject{{"date", double(QDateTime::currentMSecsSinceEpoch() + day)}}},
                                 {"attendees", QJsonArray{host, victim}}};
        made += http.send("POST", "/v1/classes/Meeting", json({{"values", values}}), clientHeaders(hostToken)).status == 201;
    }
    return made;
}

struct VictimFind {
    double milliseconds = 0;
    int status = 0;
    int pages = 0;
    qsizetype meetings = 0;
    qsizetype bytes = 0;
};

// The victim's find of the meetings inviting them, every page read.
VictimFind victimFind(const Run& run, const QString& victim, const QByteArray& token)
{
    RawHttpClient http(run.url);
    VictimFind result;
    QJsonObject find{{"where", QJsonArray{constraint("attendees", "all", QJsonArray{victim})}}, {"order", "startDate"}};
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const auto answer = http.send("POST", "/v1/classes/Meeting/find", json(find), clientHeaders(token));
        result.status = answer.status;
        ++result.pages;
        result.bytes += answer.body.size();
        result.meetings += answer.json().value("results").toArray().size();
        const QJsonValue continuation = answer.json().value("continuation");
        if (answer.status != 200 || !continuation.isString() || result.pages >= 100)
            break;
        find.insert("continuation", continuation);
    }
    result.milliseconds = double(timer.nsecsElapsed()) / 1e6;
    return result;
}

// The peak of the process's resident memory in MB, or -1.
double peakMemoryMb(const QString& pid)
{
    QFile status("/proc/" + pid + "/status");
    if (pid.isEmpty() || !status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption url("url", "The server's address.", "url", qEnvironmentVariable("TOVRA_TEST_BACKEND_URL"));
    const QCommandLineOption clients("clients", "Clients at once (default 50).", "count", "50");
    const QCommandLineOption seconds("seconds", "Length of the run (default 60).", "seconds", "60");
    const QCommandLineOption database("database", "A program that takes stop and start: restarts the database halfway.",
                                      "program");
    const QCommandLineOption resultsFile("results", "Also writes the figures to this file, for scripts/bench.", "file");
    const QCommandLineOption serverPid("server-pid", "The server's process: its peak memory is given.", "pid");
    const QCommandLineOption attackSeconds("attack-seconds", "Length of the attacks (default 20; 0: none).", "seconds", "20");
    parser.addOptions({url, clients, seconds, database, resultsFile, serverPid, attackSeconds});
    parser.process(application);

    // Room for the attacks' connections.
    rlimit descriptors{};
    if (getrlimit(RLIMIT_NOFILE, &descriptors) == 0) {
        descriptors.rlim_cur = descriptors.rlim_max;
        setrlimit(RLIMIT_NOFILE, &descriptors);
    }

    Run run;
    run.url = QUrl(parser.value(url));
    run.clients = std::clamp(parser.value(clients).toInt(), 1, 200);
    run.durationMs = std::clamp(parser.value(seconds).toLongLong(), 1LL, 600LL) * 1000;
    // User names are digits: a run's own prefix, then the client's number.
    run.prefix = QStringLiteral("5%1").arg(QRandomGenerator::global()->bounded(1'000'000'000), 9, 10, QLatin1Char('0'));
    QTextStream out(stdout);
    if (!run.url.isValid() || run.url.host().isEmpty()) {
        out << "ServerLoad: give the server's address with --url\n";
        return 2;
    }
    out << "ServerLoad: " << run.clients << " clients for " << run.durationMs / 1000 << " s against " << run.url.toString()
        << Qt::endl;

    run.clock.start();
    std::vector<ClientResult> results(size_t(run.clients));
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < run.clients; ++i) {
        threads.emplace_back(QThread::create([&run, &results, i] { results[size_t(i)] = runClient(run, i); }));
        threads.back()->start();
    }
    std::pair<qint64, qint64> down{-1, -1};
    if (parser.isSet(database))
        down = restartDatabase(run, parser.value(database));
    for (auto& thread : threads)
        thread->wait();

    // Errors count against the run only for operations that did not overlap the database's restart and the few
    // seconds after it.
    auto duringRestart = [&](const Sample& sample) {
        return down.first >= 0 && sample.at + qint64(sample.milliseconds) >= down.first &&
               sample.at <= down.second + 5000;
    };
    QMap<QString, QList<Sample>> all;
    qsizetype acknowledged = 0;
    for (const ClientResult& result : results) {
        for (auto it = result.samples.cbegin(); it != result.samples.cend(); ++it)
            all[it.key()] += it.value();
        acknowledged += result.acknowledged.size();
    }
    out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
               .arg("operation", -14)
               .arg("count", 8)
               .arg("errors", 8)
               .arg("median ms", 10)
               .arg("p99 ms", 10)
               .arg("errors outside the restart, by status");
    qsizetype unexpectedErrors = 0;
    QJsonArray figures;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        QList<double> times;
        qsizetype errors = 0;
        qsizetype busy = 0;
        QMap<int, int> unexpected;
        for (const Sample& sample : it.value()) {
            if (sample.ok)
                times.append(sample.milliseconds);
            else if (sample.busy)
                ++busy;
            else if (++errors; !duringRestart(sample))
                ++unexpected[sample.status];
        }
        QStringList statuses;
        if (busy > 0)
            statuses << QStringLiteral("(busy, tried again: %1)").arg(busy);
        for (auto status = unexpected.cbegin(); status != unexpected.cend(); ++status) {
            statuses << QStringLiteral("%1: %2").arg(status.key()).arg(status.value());
            unexpectedErrors += status.value();
        }
        const QString name = QStringLiteral("server load, %1 clients: %2").arg(run.clients).arg(it.key());
        figures << figure(name + ", median", "report", "ms", percentile(times, 0.5))
                << figure(name + ", 99th percentile", "report", "ms", percentile(times, 0.99));
        out << QStringLiteral("%1 %2 %3 %4 %5  %6\n")
                   .arg(it.key(), -14)
                   .arg(it.value().size(), 8)
                   .arg(errors, 8)
                   .arg(percentile(times, 0.5), 10, 'f', 2)
                   .arg(percentile(times, 0.99), 10, 'f', 2)
                   .arg(statuses.join(", "));
    }
    if (down.first >= 0)
        out << "database down from " << down.first / 1000.0 << " s to " << down.second / 1000.0 << " s\n";

    // Every acknowledged save is found afterwards, among its host's meetings.
    RawHttpClient http(run.url);
    qsizetype lost = 0;
    bool checked = true;
    for (int i = 0; i < run.clients; ++i) {
        if (results[size_t(i)].token.isEmpty())
            continue;  // never signed up, so nothing acknowledged
        const QJsonObject body{{"where", QJsonArray{constraint("host", "eq", username(run, i))}}};
        const auto response = http.send("POST", "/v1/classes/Meeting/find", json(body), clientHeaders(results[size_t(i)].token));
        checked = checked && response.status == 200;
        QSet<QString> found;
        for (const QJsonValue& object : response.json().value("results").toArray())
            found.insert(object.toObject().value("objectId").toString());
        for (const QString& id : results[size_t(i)].acknowledged)
            lost += found.contains(id) ? 0 : 1;
    }
    out << "acknowledged saves " << acknowledged << ", lost " << lost << (checked ? "" : " (the check could not finish)")
        << ", errors outside the restart " << unexpectedErrors << Qt::endl;

    const qint64 attackMs = std::clamp(parser.value(attackSeconds).toLongLong(), 0LL, 600LL) * 1000;
    if (attackMs > 0 && results.size() >= 3 && !results[0].token.isEmpty() && !results[1].token.isEmpty() &&
        !results[2].token.isEmpty()) {
        const QString me = username(run, 0);
        const QString victim = username(run, 1);
        const QByteArray attacker = results[2].token;
        QStringList taken;
        for (int i = 0; i < run.clients; ++i)
            taken << username(run, i);
        makeOwnObjects(run, attacker, 3000);
        QByteArray session = results[0].token;
        // Every phase is measured the same way: the attack started (or none), a moment for it to get under way,
        // then the user's find and log-in for the phase's length.
        const auto measure = [&](const std::function<std::vector<Attack::Loop>()>& loops) {
            Attack attack(loops ? loops() : std::vector<Attack::Loop>());
            QThread::msleep(2000);
            return userTimes(run, me, session, attackMs);
        };
        const UserTimes quiet = measure(nullptr);
        out << QStringLiteral("one user, quiet: find %1 ms, log-in %2 ms, answers other than 200: %3\n")
                   .arg(quiet.find, 0, 'f', 2)
                   .arg(quiet.logIn, 0, 'f', 2)
                   .arg(quiet.failed);
        const auto report = [&](const QString& name, const UserTimes& attacked) {
            out << QStringLiteral("  during %1: find %2 ms (%3 x), log-in %4 ms (%5 x), answers other than 200: %6\n")
                       .arg(name)
                       .arg(attacked.find, 0, 'f', 2)
                       .arg(attacked.find / quiet.find, 0, 'f', 2)
                       .arg(attacked.logIn, 0, 'f', 2)
                       .arg(attacked.logIn / quiet.logIn, 0, 'f', 2)
                       .arg(attacked.failed)
                << Qt::flush;
            figures << figure("server under attack, " + name + ": a user's find ÷ quiet", "at most 2 ×", "×",
                              attacked.find / quiet.find)
                    << figure("server under attack, " + name + ": a user's log-in ÷ quiet", "at most 2 ×", "×",
                              attacked.logIn / quiet.logIn);
        };
        for (const Attacks& attack : attacks(run, attacker, me, taken))
            report(attack.name, measure(attack.loops));

        const int invitations = inviteToHugeMeetings(run, username(run, 2), attacker, victim, 34);
        report(QStringLiteral("a victim invited to %1 meetings of 250 KB").arg(invitations), measure(nullptr));
        const VictimFind invited = victimFind(run, victim, results[1].token);
        out << QStringLiteral("  the victim's find of their invitations: %1 ms, status %2, %3 meetings in %4 pages, %5 MB\n")
                   .arg(invited.milliseconds, 0, 'f', 2)
                   .arg(invited.status)
                   .arg(invited.meetings)
                   .arg(invited.pages)
                   .arg(double(invited.bytes) / 1048576.0, 0, 'f', 2);
        figures << figure("server under attack: a victim's find of 34 huge invitations", "report", "ms", invited.milliseconds);
        const UserTimes after = measure(nullptr);
        out << QStringLiteral("one user, quiet again: find %1 ms, log-in %2 ms, answers other than 200: %3\n")
                   .arg(after.find, 0, 'f', 2)
                   .arg(after.logIn, 0, 'f', 2)
                   .arg(after.failed);
    }
    const double peak = peakMemoryMb(parser.value(serverPid));
    if (peak >= 0) {
        out << "server's peak memory " << peak << " MB" << Qt::endl;
        figures << figure("server's peak memory over the load run", "report", "MB", peak);
    }
    if (parser.isSet(resultsFile)) {
        const QString counted = checked ? QLocale(QLocale::English).toString(acknowledged) : QStringLiteral("unchecked");
        figures << figure(QStringLiteral("server load: acknowledged saves lost (of %1)").arg(counted), "0", "saves",
                          double(lost))
                << figure("server load: errors outside the database restart", "0", "errors", double(unexpectedErrors));
        QFile file(parser.value(resultsFile));
        if (!file.open(QIODevice::WriteOnly) || file.write(json({{"benchmarks", figures}})) < 0)
            out << "ServerLoad: could not write " << parser.value(resultsFile) << Qt::endl;
    }
    return lost == 0 && checked && unexpectedErrors == 0 ? 0 : 1;
}
