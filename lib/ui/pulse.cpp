/*
 * Computes a triangle wave from elapsed time and reports its changes to one listener, from a
 * periodic timer.
 */
#include "ui/pulse.h"

#include "ui/motion.h"

namespace ui {

double Pulse::valueAt(std::int64_t elapsedMs, int halfPeriodMs) {
    if (halfPeriodMs <= 0) return 1;
    // With a half period of 600, 900 ms gives t = 1.5 and so a value of 0.5 on the way down.
    const std::int64_t phase = elapsedMs % (2 * std::int64_t(halfPeriodMs));
    const double t = double(phase) / halfPeriodMs;
    return t <= 1 ? t : 2 - t;
}

void Pulse::start(std::function<void(double)> onValue) {
    // stop() leaves this flag set, so only reset() allows another start.
    if (started_) return;
    started_ = true;
    onValue_ = std::move(onValue);
    if (Motion::reduced()) {
        value_ = 1;
        if (onValue_) onValue_(value_);
        return;
    }
    startMs_ = Motion::clock().monotonicMs();
    value_ = 0;
    if (onValue_) onValue_(value_);
    timer_.startPeriodic(Motion::scheduler(), Motion::kStepMs, [this] { step(); });
}

void Pulse::step() {
    const double next = valueAt(Motion::clock().monotonicMs() - startMs_, halfPeriodMs_);
    if (next == value_) return;
    value_ = next;
    if (onValue_) onValue_(value_);
}

}  // namespace ui
