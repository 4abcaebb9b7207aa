#pragma once

#include <functional>

#include "base/lifetime.h"

namespace game2d {
class Component;
class TimerComponent;
}  // namespace game2d

namespace game {

/// One expiring notice of the game (an invitation, a toast): a one-shot timer in the component tree,
/// so it counts the tree's time. Starting it again replaces the running timer.
class NoticeTimer {
public:
    NoticeTimer() = default;
    NoticeTimer(const NoticeTimer&) = delete;
    NoticeTimer& operator=(const NoticeTimer&) = delete;
    ~NoticeTimer() { cancel(); }

    /// Adds a timer of `seconds` under `owner` that runs `onExpiry` once, dropping the previous one.
    void start(game2d::Component& owner, double seconds, std::function<void()> onExpiry);
    /// Drops the running timer, if any.
    void cancel();
    bool running() const;

private:
    game2d::TimerComponent* timer_ = nullptr;
    base::LifetimeGuard alive_;
};

}  // namespace game
