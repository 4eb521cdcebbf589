#pragma once

#include <QtGlobal>

// How many blocks the process has taken from the heap so far, on every thread: malloc, calloc and realloc are
// counted on their way to the C library (Qt's containers call malloc directly, so counting operator new alone
// would miss most of them).
class AllocationCount {
public:
    AllocationCount() = delete;

    static quint64 total();
};
