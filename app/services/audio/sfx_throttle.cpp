/*
 * Decides whether an effect may start by testing the cue's cooldown, then a counted time window
 * shared by the non-priority cues.
 */
#include "services/audio/sfx_throttle.h"

namespace game_audio {

bool SfxThrottle::allow(AudioCue cue, std::int64_t nowMs) {
    const CueTraits& traits = cueTraits(cue);
    const auto last = lastPlayed_.find(cue);
    // Tested before the window, so a cue still cooling down takes none of the window's places.
    if (traits.cooldownMs > 0 && last != lastPlayed_.end() && nowMs - last->second < traits.cooldownMs)
        return false;
    if (traits.priority) {
        lastPlayed_[cue] = nowMs;
        return true;
    }
    if (!windowOpen_ || nowMs - windowStart_ >= windowMs) {
        windowOpen_ = true;
        windowStart_ = nowMs;
        windowCount_ = 0;
    }
    if (windowCount_ >= maxPerWindow) return false;
    lastPlayed_[cue] = nowMs;
    ++windowCount_;
    return true;
}

}  // namespace game_audio
