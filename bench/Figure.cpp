/*
 * Averages the values a benchmark adds and hands the mean to its counters when destroyed; the
 * label joins name, target, unit and times with bars.
 */
#include "Figure.h"

Figure::Figure(benchmark::State& state, const QString& name, const QString& target, const QString& unit,
               const QString& times)
    : m_state(state)
{
    state.SetLabel((name + "|" + target + "|" + unit + "|" + times).toStdString());
}

Figure::~Figure()
{
    // With nothing added the value is 0 rather than a division by zero; values 2 and 4 give 3.
    m_state.counters["value"] = m_count ? m_total / m_count : 0;
}

void Figure::add(double value)
{
    m_total += value;
    ++m_count;
}

double Figure::millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(now() - start).count();
}

std::chrono::steady_clock::time_point Figure::now()
{
    return std::chrono::steady_clock::now();
}
