/*
 * Counts live bursts per thread; console skips its flush while any is open, and the last one's
 * destructor flushes stdout.
 */
#include "Platform/ConsoleBurst.h"

#include <cstdio>

namespace platform {

namespace {

thread_local int t_open = 0;

}  // namespace

ConsoleBurst::ConsoleBurst()
{
    ++t_open;
}

ConsoleBurst::~ConsoleBurst()
{
    if (--t_open == 0)
        std::fflush(stdout);
}

bool ConsoleBurst::isOpen()
{
    return t_open > 0;
}

}  // namespace platform
