// Load on a running tovra-server: clients that each sign up, then, until the time is up, make the finds the
// application makes at log-in and a background save. Afterwards every acknowledged save must be found. With
// --database, the database is stopped and started again halfway through; errors are allowed only meanwhile.
// A sign-up that the server answers "busy" (503, code 155) is no error: it is tried again a little later.
// Then one user's find and log-in are timed on a quiet server and again while attacks run: finds and wrong
// log-ins sent and hung up, connections left idle or with half-sent headers. With --server-pid, the server's peak
// memory is given too. With --results, the figures also go to a file in the form scripts/bench reads from every
// benchmark.

#include "Support/RawHttpClient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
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

    for (int attempt = 0; attempt < 50 && result.token.isEmpty() && run.clock.elapsed() < run.durationMs; ++attempt) {
        const auto signedUp = timed("sign up", 201, "/v1/users", json({{"username", me}, {"password", TOVRA_ACCOUNT_PASSWORD}}));
        result.token = signedUp.json().value("sessionToken").toString().toLatin1();
        if (result.token.isEmpty())
            QThread::msleep(200);
    }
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
};

// One user's find of their meetings and log-in, one after the other for a while; the medians.
UserTimes userTimes(const Run& run, const QString& me, const QByteArray& token, qint64 forMs)
{
    RawHttpClient http(run.url);
    QList<double> finds, logIns;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < forMs) {
        QElapsedTimer timer;
        timer.start();
        http.send("POST", "/v1/classes/Meeting/find", json({{"where", QJsonArray{constraint("host", "eq", me)}}}),
                  clientHeaders(token));
        finds << double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        http.send("POST", "/v1/login", json({{"username", me}, {"password", TOVRA_ACCOUNT_PASSWORD}}), clientHeaders());
        logIns << double(timer.nsecsElapsed()) / 1e6;
    }
    return {percentile(finds, 0.5), percentile(logIns, 0.5)};
}

// What a stranger with the build's key tries, in threads of its own until stopped: finds as large as the limits
// let through and wrong log-ins, each sent and hung up, a find over the limits, and connections left idle or
// with half-sent headers.
class Attacks {
public:
    Attacks(const Run& run, const QByteArray& token)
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
        const auto loop = [this](const std::function<void()>& attack) {
            m_threads.emplace_back(QThread::create([this, attack] {
                while (!m_stop)
                    attack();
            }));
            m_threads.back()->start();
        };
        for (int i = 0; i < 4; ++i)
            loop([&run, largeFind, token] {
                RawHttpClient(run.url).sendAndHangUp("POST", "/v1/classes/Meeting/find", largeFind, clientHeaders(token));
            });
        loop([&run, hugeFind, token] {
            RawHttpClient(run.url).sendAndHangUp("POST", "/v1/classes/Meeting/find", hugeFind, clientHeaders(token));
        });
        for (int i = 0; i < 2; ++i)
            loop([&run] {
                const QString name = QString::number(5'550'000'000LL + QRandomGenerator::global()->bounded(1'000'000));
                RawHttpClient(run.url).sendAndHangUp("POST", "/v1/login", json({{"username", name}, {"password", "guess"}}),
                                                     clientHeaders());
            });
        // Connections that hold on: the server closes them after its time-out, and they come back.
        m_threads.emplace_back(QThread::create([this, &run] {
            std::vector<std::unique_ptr<QTcpSocket>> held;
            while (!m_stop) {
                std::erase_if(held, [](const auto& socket) { return socket->state() != QAbstractSocket::ConnectedState; });
                while (held.size() < 200) {
                    auto socket = std::make_unique<QTcpSocket>();
                    socket->connectToHost(run.url.host(), quint16(run.url.port()));
                    if (!socket->waitForConnected(5000))
                        break;
                    if (held.size() % 2)
                        socket->write("POST /v1/classes/Meeting/find HTTP/1.1\r\nHost: x\r\nX-Tovra-");
                    socket->waitForBytesWritten(1000);
                    held.push_back(std::move(socket));
                }
                for (const auto& socket : held)
                    socket->waitForReadyRead(0);
                QThread::msleep(200);
            }
        }));
        m_threads.back()->start();
    }

    ~Attacks()
    {
        m_stop = true;
        for (auto& thread : m_threads)
            thread->wait();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::unique_ptr<QThread>> m_threads;
};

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
    if (attackMs > 0 && !results.empty() && !results[0].token.isEmpty()) {
        const QString me = username(run, 0);
        const UserTimes quiet = userTimes(run, me, results[0].token, std::min<qint64>(attackMs / 2, 10'000));
        UserTimes attacked;
        {
            Attacks attacks(run, results[0].token);
            QThread::msleep(2000);  // the attacks under way
            attacked = userTimes(run, me, results[0].token, attackMs);
        }
        out << QStringLiteral("one user, quiet: find %1 ms, log-in %2 ms; during the attacks: find %3 ms (%4 x), "
                              "log-in %5 ms (%6 x); target: within 2 x\n")
                   .arg(quiet.find, 0, 'f', 2)
                   .arg(quiet.logIn, 0, 'f', 2)
                   .arg(attacked.find, 0, 'f', 2)
                   .arg(attacked.find / quiet.find, 0, 'f', 2)
                   .arg(attacked.logIn, 0, 'f', 2)
                   .arg(attacked.logIn / quiet.logIn, 0, 'f', 2);
        figures << figure("server under attack: a user's find ÷ quiet", "at most 2 ×", "×", attacked.find / quiet.find)
                << figure("server under attack: a user's log-in ÷ quiet", "at most 2 ×", "×", attacked.logIn / quiet.logIn);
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
