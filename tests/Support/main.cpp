#include <gtest/gtest.h>

#include "App/ScreenPresenters.h"
#include "Platform/UI/Animations.h"

#include <QApplication>

// Every test program runs a real application object on Qt's offscreen platform.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName("Tovra");
    QApplication::setApplicationName("TovraTests");
    QApplication app(argc, argv);
    // Tests look at end states: slides and strokes finish at once.
    ui::Animations::setEnabled(false);
    // What the data libraries show appears on screen, as in the application.
    ScreenPresenters presenters;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
