#include "audio/voice.h"

#include <algorithm>

namespace audio {

namespace {
constexpr std::size_t kBlockFrames = 512;
}

Voice::Voice(std::unique_ptr<SoundReader> reader, int outputRate, float volume, float pan, bool looping)
    : reader_(std::move(reader)),
      channels_(reader_->channels()),
      step_(static_cast<double>(reader_->sampleRate()) / outputRate),
      volume_(volume),
      looping_(looping),
      block_(kBlockFrames * static_cast<std::size_t>(channels_)) {
    setPan(pan);
}

void Voice::setVolume(float volume) {
    volume_ = volume;
    fadeFramesLeft_ = 0;
}

void Voice::fadeTo(float target, std::int64_t frames) {
    if (frames <= 0) {
        setVolume(target);
        return;
    }
    fadeTarget_ = target;
    fadeFramesLeft_ = frames;
    fadeStep_ = (target - volume_) / static_cast<float>(frames);
}

void Voice::setPan(float pan) {
    pan_ = std::clamp(pan, -1.0f, 1.0f);
    gainLeft_ = pan_ > 0 ? 1 - pan_ : 1;
    gainRight_ = pan_ < 0 ? 1 + pan_ : 1;
}

bool Voice::refill() {
    blockIndex_ = 0;
    blockFrames_ = reader_->read(block_.data(), kBlockFrames);
    if (blockFrames_ > 0) return true;
    if (!reader_->finished()) {
        starved_ = true;  // a stream waiting for data: silence until the next mix
        return true;
    }
    if (!looping_ || !reader_->rewind()) return false;
    blockFrames_ = reader_->read(block_.data(), kBlockFrames);
    return blockFrames_ > 0;
}

bool Voice::nextFrame(float frame[2]) {
    if (blockIndex_ >= blockFrames_ && !starved_ && !refill()) return false;
    if (starved_ || blockIndex_ >= blockFrames_) {
        frame[0] = frame[1] = 0;
        return true;
    }
    const float* src = block_.data() + blockIndex_ * static_cast<std::size_t>(channels_);
    frame[0] = src[0];
    frame[1] = channels_ == 2 ? src[1] : src[0];
    ++blockIndex_;
    return true;
}

bool Voice::mixInto(float* out, std::size_t frames) {
    if (ended_) return false;
    starved_ = false;
    if (!started_) {
        started_ = true;
        if (!nextFrame(a_)) return !(ended_ = true);
        if (!nextFrame(b_)) bIsEnd_ = true;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        const auto t = static_cast<float>(t_);
        const float left = a_[0] + (b_[0] - a_[0]) * t;
        const float right = a_[1] + (b_[1] - a_[1]) * t;
        out[2 * i] += left * volume_ * gainLeft_;
        out[2 * i + 1] += right * volume_ * gainRight_;
        if (fadeFramesLeft_ > 0) {
            volume_ = --fadeFramesLeft_ == 0 ? fadeTarget_ : volume_ + fadeStep_;
        }
        t_ += step_;
        while (t_ >= 1.0) {
            t_ -= 1.0;
            if (bIsEnd_) {
                ended_ = true;
                return false;
            }
            a_[0] = b_[0];
            a_[1] = b_[1];
            if (!nextFrame(b_)) {
                b_[0] = b_[1] = 0;
                bIsEnd_ = true;
            }
        }
    }
    return true;
}

}  // namespace audio
