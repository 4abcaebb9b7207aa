#pragma once

#include <functional>

#include "game2d/component.h"

namespace game2d {

/// Counts the tree's time (the sum of update steps, not the wall clock) and calls `onTick`
/// every `period` seconds, once or repeating. A slow frame delivers every tick it covered.
class TimerComponent : public Component {
public:
    TimerComponent(double period, std::function<void()> onTick, bool repeat = false, bool removeOnFinish = true);

    double period() const { return period_; }
    /// Seconds counted towards the next tick.
    double current() const { return current_; }
    bool isRunning() const { return running_; }
    void stop() { running_ = false; }
    void start() { running_ = true; }
    void reset() { current_ = 0; }

protected:
    void update(double dt) override;

private:
    double period_;
    std::function<void()> onTick_;
    bool repeat_;
    bool removeOnFinish_;
    double current_ = 0;
    bool running_ = true;
};

}  // namespace game2d
