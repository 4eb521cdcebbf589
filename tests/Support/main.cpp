#include <gtest/gtest.h>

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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
