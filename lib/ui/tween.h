#pragma once

#include <QEasingCurve>
#include <cstdint>
#include <functional>

#include "base/clock.h"
#include "ui/motion.h"

namespace ui {

/// Animates one number from a start to an end value over a duration along a curve, stepped on the
/// clock and scheduler of Motion. Under reduced motion, or with a duration of 0, it jumps to the end
/// at once. Stopping it (or destroying it) calls neither callback again.
class Tween {
public:
    using OnValue = std::function<void(double)>;

    Tween() = default;
    ~Tween() { stop(); }
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    /// `onValue` gets each new value (the first one at once, the end value last); `onDone` follows it.
    void start(double from, double to, int durationMs, QEasingCurve curve, OnValue onValue,
               std::function<void()> onDone = {});
    void stop();
    /// Interval between steps from the next start on (Motion::kStepMs unless set).
    void setStepMs(int stepMs) { stepMs_ = stepMs; }
    bool running() const { return timer_.isActive(); }
    double value() const { return value_; }

private:
    void step();
    void finish();

    base::ScopedTimer timer_;
    double from_ = 0;
    double to_ = 0;
    double value_ = 0;
    std::int64_t startMs_ = 0;
    int durationMs_ = 0;
    int stepMs_ = Motion::kStepMs;
    QEasingCurve curve_;
    OnValue onValue_;
    std::function<void()> onDone_;
};

}  // namespace ui
