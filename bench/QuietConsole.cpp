#include "QuietConsole.h"

#include "Platform/Console.h"

QuietConsole::QuietConsole()
{
    platform::setConsoleSink([](const QString&) {});
}

QuietConsole::~QuietConsole()
{
    platform::setConsoleSink({});
}
