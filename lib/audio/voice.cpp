/*
 * Resamples one sound to the output rate by linear interpolation and adds it to a stereo mix.
 * mixInto() draws source frames through nextFrame(), which serves them from block_ and falls back
 * on refill() when that runs out; refill() also handles looping and streams that wait for data.
 * The frames a_ and b_ and the fraction t_ carry over between calls, so consecutive buffers join
 * without a jump.
 */
#include "audio/voice.h"

#include <algorithm>

namespace audio {

namespace {
constexpr std::size_t kBlockFrames = 512;
}

// step_ is the number of source frames per output frame: 22050 Hz played at 44100 Hz gives 0.5.
// reader_ must be declared before channels_ and step_, which are initialised from it.
Voice::Voice(std::unique_ptr<SoundReader> reader, int outputRate, float volume, float pan, bool looping)
    : reader_(std::move(reader)),
      channels_(reader_->channels()),
      step_(static_cast<double>(reader_->sampleRate()) / outputRate),
      volume_(volume),
      looping_(looping),
      block_(kBlockFrames * static_cast<std::size_t>(channels_)) {
    setPan(pan);
}

// Also stops a running fade, which would otherwise go on changing the new volume.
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

// False means that the voice has run out for good. True with blockFrames_ at 0 means starved,
// which the caller must turn into silence.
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
    // A source that is still empty after rewinding ends the voice, so looping cannot spin for
    // ever.
    return blockFrames_ > 0;
}

bool Voice::nextFrame(float frame[2]) {
    if (blockIndex_ < blockFrames_) {  // the common case, kept short so that it inlines
        const float* src = block_.data() + blockIndex_ * static_cast<std::size_t>(channels_);
        frame[0] = src[0];
        // For mono this is index 0 again, so both sides get the same sample.
        frame[1] = src[channels_ - 1];
        ++blockIndex_;
        return true;
    }
    return nextFrameSlow(frame);
}

bool Voice::nextFrameSlow(float frame[2]) {
    // Once starved, the rest of this mixInto() call gets silence without asking the reader again.
    if (!starved_ && !refill()) return false;
    if (starved_ || blockFrames_ == 0) {
        frame[0] = frame[1] = 0;
        return true;
    }
    return nextFrame(frame);
}

bool Voice::mixInto(float* out, std::size_t frames) {
    if (ended_) return false;
    starved_ = false;
    if (!started_) {
        started_ = true;
        if (!nextFrame(a_)) return !(ended_ = true);
        if (!nextFrame(b_)) bIsEnd_ = true;
    }
    // Stage the source frames this block reaches: a_, b_ and those after them. `real` counts the
    // frames that exist; a frame past the end of the source is a zero to interpolate towards.
    const double last = t_ + static_cast<double>(frames) * step_;
    // The 2 covers the frame at the end position and its successor: with t_ 0.5, step_ 0.5 and 4
    // output frames, `last` is 2.5 and frames 0 to 3 are staged.
    const auto needed = static_cast<std::size_t>(last) + 2;
    stage_.resize(needed * 2);
    stage_[0] = a_[0];
    stage_[1] = a_[1];
    stage_[2] = b_[0];
    stage_[3] = b_[1];
    std::size_t real = bIsEnd_ ? 1 : needed;
    for (std::size_t k = 2; k < needed; ++k) {
        float* frame = &stage_[2 * k];
        // The first failure lowers `real`, which also stops further calls to nextFrame().
        if (real == needed && !nextFrame(frame)) real = k;
        if (k >= real) frame[0] = frame[1] = 0;
    }

    double position = t_;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto index = static_cast<std::size_t>(position);
        // The last real frame still plays, fading towards the zero after it; the voice ends when
        // the position passes it. Output already added stays in the mix.
        if (index >= real) {
            ended_ = true;
            return false;
        }
        const auto t = static_cast<float>(position - static_cast<double>(index));
        const float* f = &stage_[2 * index];
        out[2 * i] += (f[0] + (f[2] - f[0]) * t) * volume_ * gainLeft_;
        out[2 * i + 1] += (f[1] + (f[3] - f[1]) * t) * volume_ * gainRight_;
        // The final step assigns the target itself, so rounding in the repeated additions leaves
        // no error. Fading 1 to 0 over 4 frames gives 0.75, 0.5, 0.25, 0.
        if (fadeFramesLeft_ > 0) volume_ = --fadeFramesLeft_ == 0 ? fadeTarget_ : volume_ + fadeStep_;
        position += step_;
    }
    const auto index = static_cast<std::size_t>(position);
    if (index >= real) {
        ended_ = true;
        return false;
    }
    // Keeps only the fraction and makes the frames around it the new a_ and b_: an end position of
    // 2.5 leaves t_ 0.5 between frames 2 and 3.
    t_ = position - static_cast<double>(index);
    a_[0] = stage_[2 * index];
    a_[1] = stage_[2 * index + 1];
    b_[0] = stage_[2 * index + 2];
    b_[1] = stage_[2 * index + 3];
    bIsEnd_ = index + 1 >= real;
    return true;
}

}  // namespace audio
