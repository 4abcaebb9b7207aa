#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audio/output.h"
#include "audio/sound.h"

namespace audio {

class Voice;

/// Names one voice. It turns invalid when the voice ends, is stopped or is taken for another sound;
/// 0 is never valid.
using Handle = std::uint32_t;

/// Mixes up to a fixed number of voices to stereo float output. When all voices are busy, a new sound
/// takes the oldest voice that is not protected. Safe to call from one control thread while the
/// output pulls the mix on its own thread.
class Engine {
public:
    static constexpr int kDefaultMaxActiveVoices = 32;

    /// `outputs` makes the output at init(); the default is the sound device through SDL2.
    explicit Engine(OutputFactory outputs = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Opens the output and starts mixing; fills `error` on failure. Calling it again while initialised
    /// does nothing.
    bool init(std::string& error);
    /// Stops the output and every voice.
    void deinit();
    bool isInitialized() const;
    int sampleRate() const;

    void setMaxActiveVoiceCount(int count);
    int maxActiveVoiceCount() const;
    int activeVoiceCount() const;
    std::vector<Handle> activeHandles() const;

    void setGlobalVolume(float volume);
    float globalVolume() const;

    /// Starts a voice; 0 when the engine is not initialised, the sound cannot be opened or every voice is
    /// protected.
    Handle play(const std::shared_ptr<const Sound>& sound, float volume = 1.0f, float pan = 0.0f,
                bool looping = false);
    bool isValidVoiceHandle(Handle handle) const;
    void stop(Handle handle);
    void stopAll();
    void setProtectVoice(Handle handle, bool protect);
    bool isVoiceProtected(Handle handle) const;
    /// Sets the volume at once, ending any fade.
    void setVolume(Handle handle, float volume);
    std::optional<float> volume(Handle handle) const;
    void setPan(Handle handle, float pan);
    void setLooping(Handle handle, bool looping);
    /// Moves the voice's volume linearly from where it is to `target` over `seconds`.
    void fadeVolume(Handle handle, float target, double seconds);

    /// Mixes the next `frames` stereo frames into `out` (called by outputs and the offline renderer).
    void mix(float* out, std::size_t frames);

private:
    struct Slot;
    Slot* find(Handle handle);
    const Slot* find(Handle handle) const;
    bool makeRoom();

    OutputFactory outputs_;
    mutable std::mutex mutex_;
    std::unique_ptr<Output> output_;
    int sampleRate_ = 0;
    int maxVoices_ = kDefaultMaxActiveVoices;
    float globalVolume_ = 1.0f;
    std::vector<std::unique_ptr<Slot>> slots_;  // in play order: the front is the oldest
    Handle lastHandle_ = 0;
};

}  // namespace audio
