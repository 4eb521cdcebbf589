#pragma once

#include <benchmark/benchmark.h>

#include <QString>

#include <chrono>

// One figure of the table scripts/bench prints: its name and target travel in the label, the measured value
// in the counter "value" (the mean over the run's iterations; scripts/bench takes median and minimum over
// the repetitions). A figure whose run was skipped with an error is printed as not measured.
class Figure {
public:
    // What it times, when the name alone does not say, goes beside it in the table.
    Figure(benchmark::State& state, const QString& name, const QString& target, const QString& unit,
           const QString& times = {});
    ~Figure();
    Figure(const Figure&) = delete;
    Figure& operator=(const Figure&) = delete;

    // Adds one measured value.
    void add(double value);

    // Milliseconds since a start taken with now().
    static double millisecondsSince(std::chrono::steady_clock::time_point start);
    static std::chrono::steady_clock::time_point now();

private:
    benchmark::State& m_state;
    double m_total = 0;
    int m_count = 0;
};
