// How the benchmarks judge a figure: a step runs several times (at least kMinRuns) and the median
// run counts, so neither a lucky run nor one slowed by another program on the machine decides a goal.
#pragma once
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench
{

constexpr int kMinRuns = 5;

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

inline double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Milliseconds of one run of `step`.
inline double TimeMs(const std::function<void()>& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return MsSince(start);
}

// The median milliseconds of `runs` runs of `step`.
inline double MedianMs(int runs, const std::function<void()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(TimeMs(step));
    return Median(times);
}

inline const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

} // namespace bench
