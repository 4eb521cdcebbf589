#pragma once

#include "BenchStores.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QtGlobal>

// What the figures of a log-in read, written against what every build compared with scripts/bench-compare has.
class BenchLists {
public:
    BenchLists() = delete;

    // The three finds of a log-in, their console lines and the sorted lists.
    static void logInReads();
    // The meetings the lists hold, attending and hosting.
    static qsizetype listedMeetings();
    // Signs the user in and reads the lists once: a store in which the user has no meeting measures nothing.
    static bool findsTheUsersMeetings(benchmark::State& state, BenchStores::Size size, const QString& user);
};
