#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/sound.h"

namespace audio {

/// One playing sound: reads its source, converts it to the output rate, and applies its volume (with
/// a linear fade), its pan and looping. Used by the engine under its lock.
class Voice {
public:
    Voice(std::unique_ptr<SoundReader> reader, int outputRate, float volume, float pan, bool looping);

    /// Adds `frames` stereo frames of this voice to `out`. Returns false once the voice has ended.
    bool mixInto(float* out, std::size_t frames);

    float volume() const { return volume_; }
    void setVolume(float volume);
    /// Moves the volume linearly to `target` over `frames` output frames (at once when 0).
    void fadeTo(float target, std::int64_t frames);
    float pan() const { return pan_; }
    void setPan(float pan);
    bool looping() const { return looping_; }
    void setLooping(bool looping) { looping_ = looping; }

private:
    bool nextFrame(float frame[2]);
    bool nextFrameSlow(float frame[2]);
    bool refill();

    std::unique_ptr<SoundReader> reader_;
    int channels_;
    double step_;
    float volume_;
    float fadeTarget_ = 0;
    float fadeStep_ = 0;
    std::int64_t fadeFramesLeft_ = 0;
    float pan_ = 0;
    float gainLeft_ = 1;
    float gainRight_ = 1;
    bool looping_;
    std::vector<float> block_;
    std::vector<float> stage_;
    std::size_t blockFrames_ = 0;
    std::size_t blockIndex_ = 0;
    bool starved_ = false;
    // Linear interpolation between the source frames `a_` and `b_` at fraction `t_`.
    float a_[2] = {0, 0};
    float b_[2] = {0, 0};
    double t_ = 0;
    bool started_ = false;
    bool bIsEnd_ = false;
    bool ended_ = false;
};

}  // namespace audio
