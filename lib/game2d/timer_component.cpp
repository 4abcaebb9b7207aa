/*
 * Adds up update steps and ticks once per full period, carrying the remainder: with a period of
 * 0.5, a step of 1.2 ticks a repeating timer twice.
 */
#include "game2d/timer_component.h"

namespace game2d {

TimerComponent::TimerComponent(double period, std::function<void()> onTick, bool repeat, bool removeOnFinish)
    : period_(period > 0 ? period : 0), onTick_(std::move(onTick)), repeat_(repeat), removeOnFinish_(removeOnFinish) {}

void TimerComponent::update(double dt) {
    if (!running_ || dt <= 0) return;
    current_ += dt;
    auto guard = this->guard();
    while (running_ && current_ >= period_) {
        current_ -= period_;
        if (onTick_) onTick_();
        // The callback may have destroyed this timer, so members are off limits then.
        if (!guard) return;
        if (!repeat_) {
            running_ = false;
            current_ = period_;
            if (removeOnFinish_) removeFromParent();
            return;
        }
        // A zero period would loop forever, so it ticks once per update.
        if (period_ <= 0) break;
    }
}

}  // namespace game2d
