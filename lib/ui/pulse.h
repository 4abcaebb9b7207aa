#pragma once

#include <cstdint>
#include <functional>

#include "base/clock.h"

namespace ui {

/// A value that runs 0 -> 1 and back 1 -> 0 in `halfPeriodMs` each way, linearly and for ever, stepped
/// on the clock and scheduler of Motion once started. Under reduced motion it holds at 1. Stopping it
/// (or destroying it) calls the listener no more.
class Pulse {
public:
    explicit Pulse(int halfPeriodMs) : halfPeriodMs_(halfPeriodMs) {}
    Pulse(const Pulse&) = delete;
    Pulse& operator=(const Pulse&) = delete;

    /// Starts from 0 (once; later calls do nothing) and calls `onValue` with every new value.
    void start(std::function<void(double)> onValue);
    void stop() { timer_.cancel(); }
    /// Stops it and forgets that it ran, so that the next start() begins again from 0.
    void reset() {
        timer_.cancel();
        started_ = false;
        value_ = 0;
    }
    bool running() const { return timer_.isActive(); }
    bool started() const { return started_; }
    double value() const { return value_; }

    /// The value `elapsedMs` after the start.
    static double valueAt(std::int64_t elapsedMs, int halfPeriodMs);

private:
    void step();

    int halfPeriodMs_;
    bool started_ = false;
    double value_ = 0;
    std::int64_t startMs_ = 0;
    base::ScopedTimer timer_;
    std::function<void(double)> onValue_;
};

}  // namespace ui
