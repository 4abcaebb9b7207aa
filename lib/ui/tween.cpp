#include "ui/tween.h"

#include <algorithm>

#include "ui/motion.h"

namespace ui {

void Tween::start(double from, double to, int durationMs, QEasingCurve curve, OnValue onValue,
                  std::function<void()> onDone) {
    stop();
    from_ = from;
    to_ = to;
    curve_ = curve;
    onValue_ = std::move(onValue);
    onDone_ = std::move(onDone);
    durationMs_ = Motion::reduced() ? 0 : std::max(0, durationMs);
    startMs_ = Motion::clock().monotonicMs();
    if (durationMs_ == 0) {
        finish();
        return;
    }
    value_ = from_;
    if (onValue_) onValue_(value_);
    timer_.startPeriodic(Motion::scheduler(), stepMs_, [this] { step(); });
}

void Tween::stop() {
    timer_.cancel();
    onValue_ = nullptr;
    onDone_ = nullptr;
}

void Tween::step() {
    const auto elapsed = Motion::clock().monotonicMs() - startMs_;
    if (elapsed >= durationMs_) {
        finish();
        return;
    }
    const double t = curve_.valueForProgress(double(elapsed) / durationMs_);
    value_ = from_ + (to_ - from_) * t;
    if (onValue_) onValue_(value_);
}

void Tween::finish() {
    timer_.cancel();
    value_ = to_;
    // Taken out first: a callback may start this tween again or destroy its owner.
    auto onValue = std::move(onValue_);
    auto onDone = std::move(onDone_);
    onValue_ = nullptr;
    onDone_ = nullptr;
    if (onValue) onValue(value_);
    if (onDone) onDone();
}

}  // namespace ui
