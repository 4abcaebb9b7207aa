#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace audio {

/// Pulls `frames` interleaved stereo float frames from the mixer into the buffer.
using MixCallback = std::function<void(float* out, std::size_t frames)>;

/// Where the engine's mix goes: a sound device, or nowhere (offline rendering in tests).
class Output {
public:
    virtual ~Output() = default;
    /// Prepares the output without pulling yet; fills `error` on failure.
    virtual bool open(std::string& error) = 0;
    /// The frame rate the output runs at (valid after open).
    virtual int sampleRate() const = 0;
    /// Starts pulling; the callback may run on another thread.
    virtual void start(MixCallback mix) = 0;
    /// Stops pulling; no callback runs after it returns.
    virtual void close() = 0;
};

using OutputFactory = std::function<std::unique_ptr<Output>()>;

}  // namespace audio
