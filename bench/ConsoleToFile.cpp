/*
 * Sends standard output into a temporary file while the object lives, by duplicating descriptors.
 */
#include "ConsoleToFile.h"

#include "Platform/Console.h"

#include <cstdio>

#include <unistd.h>

ConsoleToFile::ConsoleToFile()
{
    platform::setConsoleSink({});
    if (!m_file.open())
        return;
    // Flushing first sends text already buffered to the real output rather than into the file.
    std::fflush(stdout);
    m_standardOutput = dup(STDOUT_FILENO);
    dup2(int(m_file.handle()), STDOUT_FILENO);
}

ConsoleToFile::~ConsoleToFile()
{
    if (m_standardOutput < 0)
        return;
    std::fflush(stdout);
    dup2(m_standardOutput, STDOUT_FILENO);
    close(m_standardOutput);
}
