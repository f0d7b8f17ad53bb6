// The wall-clock and processor seconds a step of a benchmark program takes.
#pragma once

#include <chrono>
#include <ctime>

struct Times
{
    double wall, cpu;
};

template <class F> Times Seconds(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    f();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
            (double)(std::clock() - c0) / CLOCKS_PER_SEC};
}
