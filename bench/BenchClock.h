#pragma once

#include <chrono>

/** The clock the benchmarks time their parts with, where Google Benchmark's own timing cannot
    split a run into the work and its baseline. */
namespace benchclock
{
    using Clock = std::chrono::steady_clock;

    inline double secondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double> (Clock::now() - start).count();
    }
}
