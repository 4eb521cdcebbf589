// scripts/bench-compare builds this against earlier trees too, from before the presenters.
#if __has_include("App/ScreenPresenters.h")
#include "App/ScreenPresenters.h"
#endif
#include "Platform/Backend/Client.h"

#include <QApplication>

#include <benchmark/benchmark.h>

// The benchmarks run inside a real application object, as the client's completions need one.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setOrganizationName("Tovra");
    QApplication::setApplicationName("TovraBench");
    QApplication app(argc, argv);
#if __has_include("App/ScreenPresenters.h")
    // The screens the benchmarks drive show what they show in the application.
    ScreenPresenters presenters;
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    backend::Client::shutdown();
    return 0;
}
