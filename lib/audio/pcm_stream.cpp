/*
 * Passes samples from a feeding thread to a playing voice through a mutex-guarded queue.
 * addSamples() appends, and the Reader made by open() removes what it plays. The queue is shared
 * by pointer, so a reader can outlive the PcmStream; readers of one stream also take from the same
 * queue, so each frame reaches just one of them.
 */
#include "audio/pcm_stream.h"

#include <algorithm>

namespace audio {

class PcmStream::Reader final : public SoundReader {
public:
    Reader(std::shared_ptr<Queue> queue, int sampleRate, int channels)
        : queue_(std::move(queue)), sampleRate_(sampleRate), channels_(channels) {}
    int sampleRate() const override { return sampleRate_; }
    int channels() const override { return channels_; }
    std::size_t read(float* out, std::size_t frames) override {
        std::lock_guard lock(queue_->mutex);
        const auto channels = static_cast<std::size_t>(channels_);
        // Only whole frames leave the queue: 5 stereo samples give 2 frames and the fifth stays.
        const std::size_t n = std::min(frames, queue_->samples.size() / channels);
        const auto end = queue_->samples.begin() + static_cast<std::ptrdiff_t>(n * channels);
        std::copy(queue_->samples.begin(), end, out);
        queue_->samples.erase(queue_->samples.begin(), end);
        // Worked out under the lock and kept, so finished() needs none, but it notices markEnded()
        // only after the next read(). A leftover partial frame does not hold up the end.
        finished_ = queue_->ended && queue_->samples.size() < channels;
        return n;
    }
    bool finished() const override { return finished_; }
    // Played samples are erased, so there is nothing to go back to.
    bool rewind() override { return false; }

private:
    std::shared_ptr<Queue> queue_;
    int sampleRate_;
    int channels_;
    bool finished_ = false;
};

// Clamping keeps the channel count from being zero, as it is used as a divisor.
PcmStream::PcmStream(int sampleRate, int channels)
    : sampleRate_(sampleRate), channels_(std::clamp(channels, 1, 2)), queue_(std::make_shared<Queue>()) {}

void PcmStream::addSamples(std::span<const float> samples) {
    std::lock_guard lock(queue_->mutex);
    if (queue_->ended) return;
    queue_->samples.insert(queue_->samples.end(), samples.begin(), samples.end());
}

void PcmStream::markEnded() {
    std::lock_guard lock(queue_->mutex);
    queue_->ended = true;
}

std::size_t PcmStream::queuedFrames() const {
    std::lock_guard lock(queue_->mutex);
    return queue_->samples.size() / static_cast<std::size_t>(channels_);
}

std::unique_ptr<SoundReader> PcmStream::open() const {
    if (sampleRate_ <= 0) return nullptr;
    return std::make_unique<Reader>(queue_, sampleRate_, channels_);
}

}  // namespace audio
