#pragma once

#include <cstdint>
#include <map>

#include "services/audio/audio_cue.h"

namespace game_audio {

/// Rate limits of effects: each cue's own cooldown, and at most two non-priority effects starting in
/// any window of 200 ms. Priority cues keep their cooldown but never use the window.
class SfxThrottle {
public:
    static constexpr int maxPerWindow = 2;
    static constexpr std::int64_t windowMs = 200;

    /// Whether `cue` may start at `nowMs`; an accepted cue starts its cooldown, a refused one changes
    /// nothing.
    bool allow(AudioCue cue, std::int64_t nowMs);

private:
    std::map<AudioCue, std::int64_t> lastPlayed_;
    std::int64_t windowStart_ = 0;
    int windowCount_ = 0;
    bool windowOpen_ = false;
};

}  // namespace game_audio
