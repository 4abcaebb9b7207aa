#pragma once

// What the benchmark programs share: the median and percentiles of frame times, timing one frame, the display
// to draw on, and running the benchmarks named on the command line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace bench_support {

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

/// The value below which `percent` (0-100) of `v` lie; 0 for none.
inline double percentile(std::vector<double> v, std::size_t percent) {
    if (v.empty()) return 0;
    const auto at = v.begin() + long(std::min(v.size() - 1, v.size() * percent / 100));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

/// Runs `frame` and appends how long it took, in milliseconds, to `out`.
template <class Frame>
void timed(std::vector<double>& out, Frame&& frame) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    out.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

/// Before the application exists: draws on the test display (VIRNAK_TEST_DISPLAY) when one is given,
/// else on DISPLAY, else off screen.
inline void useGivenDisplay() {
    if (const char* display = std::getenv("VIRNAK_TEST_DISPLAY"); display && *display)
        setenv("DISPLAY", display, 1);
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

/// The machine's load averages over 1, 5 and 15 minutes, to read a figure beside.
inline std::string loadLabel() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(file >> one >> five >> fifteen)) return "load unknown";
    return "load " + one + " " + five + " " + fifteen;
}

/// Prints where a figure's time or memory goes on stderr, each line marked "breakdown: " so that
/// bench/performance-figures shows it under the figure while leaving the programs' other output out.
inline void printBreakdown(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::fprintf(stderr, "breakdown: %.*s\n", int(end - start), text.data() + start);
        start = end + 1;
    }
}

/// Runs the benchmarks the command line names (all by default); the program's exit code.
inline int runBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
