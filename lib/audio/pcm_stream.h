#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <span>

#include "audio/sound.h"

namespace audio {

/// A sound fed with samples while it plays (synthesised speech). A voice that runs out of fed samples
/// plays silence and waits; once markEnded() was called and everything fed has been played, it ends.
/// Feeding is safe from the thread that plays the voice and the output thread at once.
class PcmStream final : public Sound {
public:
    PcmStream(int sampleRate, int channels);

    /// Appends interleaved samples (a whole number of frames).
    void addSamples(std::span<const float> samples);
    /// No more samples will come.
    void markEnded();
    std::size_t queuedFrames() const;

    std::unique_ptr<SoundReader> open() const override;

private:
    struct Queue {
        std::mutex mutex;
        std::deque<float> samples;
        bool ended = false;
    };
    class Reader;

    int sampleRate_;
    int channels_;
    std::shared_ptr<Queue> queue_;
};

}  // namespace audio
