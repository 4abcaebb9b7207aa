#pragma once

#include <vector>

#include "audio/engine.h"

namespace audio {

/// An output that plays nowhere: the engine mixes only when an OfflineRenderer asks it to.
class OfflineOutput final : public Output {
public:
    explicit OfflineOutput(int sampleRate = 44100) : sampleRate_(sampleRate) {}
    bool open(std::string&) override { return true; }
    int sampleRate() const override { return sampleRate_; }
    void start(MixCallback) override {}
    void close() override {}

    /// A factory for Engine that makes offline outputs at `sampleRate`.
    static OutputFactory factory(int sampleRate = 44100);

private:
    int sampleRate_;
};

/// Mixes a given duration of an engine's output into a buffer, as a device would pull it.
class OfflineRenderer {
public:
    explicit OfflineRenderer(Engine& engine, std::size_t blockFrames = 512)
        : engine_(engine), blockFrames_(blockFrames) {}

    /// The next `frames` stereo frames, interleaved.
    std::vector<float> renderFrames(std::size_t frames);
    /// The next `ms` milliseconds at the engine's rate.
    std::vector<float> render(int ms);

private:
    Engine& engine_;
    std::size_t blockFrames_;
};

}  // namespace audio
