/*
 * Runs a callback once after a delay through a timer component added under an owner; the raw
 * pointer to that timer is followed only while its guard reports it alive.
 */
#include "world/render/notice_timer.h"

#include <memory>

#include "game2d/timer_component.h"

namespace game {

void NoticeTimer::start(game2d::Component& owner, double seconds, std::function<void()> onExpiry) {
    cancel();
    auto timer = std::make_unique<game2d::TimerComponent>(seconds, [this, fn = std::move(onExpiry)] {
        // The timer removes itself after this call.
        timer_ = nullptr;
        fn();
    });
    // Taken before the move, which leaves this unique_ptr empty.
    alive_ = timer->guard();
    timer_ = owner.add(std::move(timer));
}

void NoticeTimer::cancel() {
    if (timer_ && alive_) {
        timer_->stop();
        timer_->removeFromParent();
    }
    timer_ = nullptr;
}

bool NoticeTimer::running() const { return timer_ && alive_ && timer_->isRunning(); }

}  // namespace game
