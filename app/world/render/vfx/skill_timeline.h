#pragma once

#include <functional>
#include <vector>

#include "game2d/component.h"

namespace vfx {

/// A stage of a skill effect: an action due `time` seconds after its timeline started.
struct SkillCue {
    double time = 0;
    std::function<void()> action;
};

/// Runs the timed stages of one skill effect as a child of the director: cues fire in order, also
/// all those that fall due within one long frame; `onFrame` sees at most 0.05 s of any frame, so
/// continuous emitters never make up for a long frame; it removes itself at its duration.
class SkillTimeline : public game2d::Component {
public:
    static constexpr double kMaxFrameStep = 0.05;

    using FrameAction = std::function<void(double cappedDt, double elapsed)>;

    SkillTimeline(double duration, std::vector<SkillCue> cues = {}, FrameAction onFrame = {},
                  std::function<void()> onStopped = {});
    ~SkillTimeline() override;

    double duration() const { return duration_; }
    double elapsed() const { return elapsed_; }
    int nextCue() const { return nextCue_; }
    bool stopped() const { return stopped_; }

protected:
    void update(double dt) override;
    void onRemove() override { stop(); }

private:
    /// Marks the timeline stopped and calls `onStopped`, once only.
    void stop();

    double duration_;
    std::vector<SkillCue> cues_;
    FrameAction onFrame_;
    std::function<void()> onStopped_;
    double elapsed_ = 0;
    int nextCue_ = 0;
    bool stopped_ = false;
};

}  // namespace vfx
