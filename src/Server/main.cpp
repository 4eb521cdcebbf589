/*
 * Starts the server. It reads the command line and checks each option, starts libsodium,
 * configures and prepares the PostgreSQL store, and raises the descriptor limit to work out a
 * connection cap. Then it turns on TLS when asked, listens, prints the address it serves and runs
 * the event loop. Bad options end the process with 2; a libsodium or listen failure ends it with
 * 1. A database that cannot be reached only brings a warning.
 */
#include "Server/ApiServer.h"
#include "Server/FailureLog.h"
#include "Server/PostgresStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <sodium.h>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {

// As many descriptors as the system lets the process have; connections stay well below that, so that the
// server can still accept (and close) one more, and reach its database.
int connectionLimit()
{
    // When the limit cannot be read, 500 connections is the fallback.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 500;
    // The soft limit is raised to the hard one. The setrlimit result is not checked, so the limit
    // is read again to get whatever is now in force.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t spare = 100;
    // A hundred descriptors are kept spare, or half when the limit is 200 or less, and the result
    // is held between 16 and 10000. For example, 1024 gives 924, 150 gives 75 and 1048576 gives
    // 10000.
    return int(std::clamp<rlim_t>(limit.rlim_cur > 2 * spare ? limit.rlim_cur - spare : limit.rlim_cur / 2, 16, 10'000));
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    server::FailureLog::takeQtMessages();
    QCoreApplication::setApplicationName(QStringLiteral("tovra-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The shared backend of Tovra, storing in PostgreSQL."));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("libpq connection options, e.g. \"host=/run/postgresql dbname=tovra\"."),
                                      QStringLiteral("options"));
    const QCommandLineOption address(QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on (default 0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption certificate(QStringLiteral("certificate"),
                                         QStringLiteral("PEM certificate: serve HTTPS (with --key)."), QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("PEM private key of the certificate."),
                                 QStringLiteral("file"));
    const QCommandLineOption sessionDays(QStringLiteral("session-days"),
                                         QStringLiteral("Days a session lasts without use (default 30)."),
                                         QStringLiteral("days"), QStringLiteral("30"));
    const QCommandLineOption timeout(QStringLiteral("connection-timeout"),
                                     QStringLiteral("Seconds a connection may sit idle or take to send a request (default 30)."),
                                     QStringLiteral("seconds"), QStringLiteral("30"));
    parser.addOptions({database, address, port, certificate, key, sessionDays, timeout});
    // process prints help and exits for --help, and reports and exits on an unknown option.
    parser.process(application);

    QTextStream err(stderr);
    // libsodium must be initialised before RequestChecks uses sodium_memcmp; only a negative
    // result is a failure.
    if (sodium_init() < 0) {
        err << "tovra-server: libsodium cannot start\n";
        return 1;
    }
    if (!parser.isSet(database)) {
        err << "tovra-server: --database is needed\n";
        return 2;
    }
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    // The text must be a literal IP address; a host name gives a null address and is refused.
    const QHostAddress listenAddress(parser.value(address));
    if (!portOk || portNumber > 65535 || listenAddress.isNull()) {
        err << "tovra-server: --listen takes an IP address and --port a number up to 65535\n";
        return 2;
    }
    bool daysOk = false;
    const int days = parser.value(sessionDays).toInt(&daysOk);
    if (!daysOk || days < 1 || days > 3650) {
        err << "tovra-server: --session-days takes a number of days from 1 to 3650\n";
        return 2;
    }

    bool timeoutOk = false;
    const int timeoutSeconds = parser.value(timeout).toInt(&timeoutOk);
    if (!timeoutOk || timeoutSeconds < 1 || timeoutSeconds > 3600) {
        err << "tovra-server: --connection-timeout takes a number of seconds from 1 to 3600\n";
        return 2;
    }

    // configure must come before prepare, which connects with these options.
    server::PostgresStore::configure(parser.value(database), days);
    // A database that is down now only delays service: each request connects again.
    if (server::PostgresStore::prepare())
        err << "tovra-server: the database cannot be reached yet; requests get 503 until it can\n";

    server::ApiServer api;
    // Seconds become milliseconds, so 30 gives 30000.
    api.setConnectionLimits(timeoutSeconds * 1000, connectionLimit());
    // Either option alone turns TLS on, and useTls then judges the pair and reports a problem.
    const bool tls = parser.isSet(certificate) || parser.isSet(key);
    if (tls) {
        if (const auto problem = api.useTls(parser.value(certificate), parser.value(key))) {
            err << "tovra-server: " << *problem << "\n";
            return 2;
        }
    }
    // listen gives the port in use, or 0 on failure, so with --port 0 the port the system picked
    // is the one printed.
    const quint16 listening = api.listen(listenAddress, quint16(portNumber));
    if (listening == 0) {
        err << "tovra-server: cannot listen on " << listenAddress.toString() << " port " << portNumber << "\n";
        return 1;
    }
    // An IPv6 address is bracketed in the URL, so ::1 prints as [::1].
    const QString host = listenAddress.protocol() == QAbstractSocket::IPv6Protocol ? "[" + listenAddress.toString() + "]"
                                                                                    : listenAddress.toString();
    QTextStream(stdout) << "tovra-server listening on " << (tls ? "https" : "http") << "://" << host << ":" << listening
                        << Qt::endl;
    return application.exec();
}
