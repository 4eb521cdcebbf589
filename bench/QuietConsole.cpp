/*
 * The constructor discards console output; the destructor installs an empty console sink.
 */
#include "QuietConsole.h"

#include "Platform/Console.h"

QuietConsole::QuietConsole()
{
    platform::discardConsole();
}

QuietConsole::~QuietConsole()
{
    platform::setConsoleSink({});
}
