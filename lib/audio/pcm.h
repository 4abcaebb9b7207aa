#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace audio {

/// Encoded file contents, shared read-only between a sound and its playing voices.
using Bytes = std::shared_ptr<const std::vector<unsigned char>>;

/// Decoded audio: interleaved 32-bit float frames.
struct Pcm {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

}  // namespace audio
