#include "App/AppDelegate.h"
#include "App/LaunchOptions.h"
#include "App/ScreenPresenters.h"
#include "Platform/Backend/Client.h"
#include "Platform/UI/Application.h"
#include "Storyboard/MainStoryboard.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication::setOrganizationName(QStringLiteral("Tovra"));
    QApplication::setApplicationName(QStringLiteral("Tovra"));
    QApplication app(argc, argv);
    if (!LaunchOptions::apply(app.arguments()))
        return 2;

    ScreenPresenters presenters;
    AppDelegate delegate;
    ui::Application& application = ui::Application::shared();
    application.setDelegate(&delegate);
    application.launch(MainStoryboard::shared().instantiateInitialViewController());
    application.exec();
    // What termination saved reaches the store before the process ends.
    backend::Client::shutdown();
    // The delegate and its window go before the application object does.
    application.setDelegate(nullptr);
    return 0;
}
