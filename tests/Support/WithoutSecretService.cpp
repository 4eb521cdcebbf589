/*
 * Starts the running test executable again, filtered to one test, with the session bus address
 * pointing at a path that does not exist and DISPLAY removed. It passes only on a normal exit with
 * code 0 within a minute and gtest's line for exactly one passed test in the combined output.
 */
#include "Support/WithoutSecretService.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

bool WithoutSecretService::runTest(const QString& testName, QString* output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tovra-no-bus");
    environment.remove("DISPLAY");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=" + testName});
    const bool finished = child.waitForFinished(60000);
    // A child still running after 60 seconds is killed, and finished stays false so the run fails.
    if (!finished)
        child.kill();
    const QString text = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    if (output)
        *output = text;
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
           && text.contains("[  PASSED  ] 1 test.");
}
