#include "App/AppDelegate.h"
#include "Platform/Backend/Client.h"
#include "Platform/UI/Application.h"
#include "Storyboard/MainStoryboard.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication::setOrganizationName(QStringLiteral("Tovra"));
    QApplication::setApplicationName(QStringLiteral("Tovra"));
    QApplication app(argc, argv);

    // What a person may choose outside the application; each choice is one option here.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tovra: plan meetings and answer invitations."));
    parser.addHelpOption();
    const QCommandLineOption backendOption(
        QStringLiteral("backend"),
        QStringLiteral("The tovra-server to use, such as http://127.0.0.1:8080 (default: TOVRA_BACKEND_URL, or else "
                       "the store in this user's data folder)."),
        QStringLiteral("URL"));
    parser.addOption(backendOption);
    parser.process(app);

    const QString backend = parser.isSet(backendOption) ? parser.value(backendOption)
                                                        : qEnvironmentVariable("TOVRA_BACKEND_URL");
    if (!backend::Client::setBackendAddress(QUrl(backend, QUrl::StrictMode))) {
        std::fprintf(stderr, "Not a backend address (an http or https URL with a host): %s\n", qPrintable(backend));
        return 2;
    }

    AppDelegate delegate;
    ui::Application& application = ui::Application::shared();
    application.setDelegate(&delegate);
    application.launch(MainStoryboard::shared().instantiateInitialViewController());
    application.exec();
    // The delegate and its window go before the application object does.
    application.setDelegate(nullptr);
    return 0;
}
