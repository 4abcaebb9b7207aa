/*
 * Plays timed cues and a per-frame action until the duration is reached. Removal and destruction
 * both end in stop, whose flag lets the callback run once.
 */
#include "world/render/vfx/skill_timeline.h"

#include <algorithm>

namespace vfx {

SkillTimeline::SkillTimeline(double duration, std::vector<SkillCue> cues, FrameAction onFrame,
                             std::function<void()> onStopped)
    : duration_(duration), cues_(std::move(cues)), onFrame_(std::move(onFrame)), onStopped_(std::move(onStopped)) {}

// A timeline destroyed with its director or world leaves the tree too.
SkillTimeline::~SkillTimeline() { stop(); }

void SkillTimeline::update(double dt) {
    if (dt <= 0 || stopped_ || isRemoving()) return;
    elapsed_ += dt;
    // Cues must be sorted by time, as a later one at the front holds back those behind it.
    while (nextCue_ < int(cues_.size()) && cues_[std::size_t(nextCue_)].time <= elapsed_) {
        const auto& cue = cues_[std::size_t(nextCue_)];
        ++nextCue_;
        if (cue.action) cue.action();
    }
    if (onFrame_) onFrame_(std::min(dt, kMaxFrameStep), elapsed_);
    if (elapsed_ >= duration_) removeFromParent();
}

void SkillTimeline::stop() {
    if (stopped_) return;
    stopped_ = true;
    // Moving the callback out releases its captures once it has run.
    if (auto onStopped = std::move(onStopped_)) onStopped();
}

}  // namespace vfx
