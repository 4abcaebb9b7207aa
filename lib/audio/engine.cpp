/*
 * Keeps a list of playing voices and mixes them into stereo blocks that an output pulls. init()
 * makes the output and hands it a callback to mix(), play() appends voices, and mix() removes
 * those that have ended. One mutex guards the voice list and settings, since control calls and
 * mix() may run on different threads. Voices are addressed by handle, and a call with a handle
 * that is no longer playing changes nothing.
 */
#include "audio/engine.h"

#include <algorithm>
#include <cmath>

#include "audio/sdl_output.h"
#include "audio/voice.h"

namespace audio {

// One playing voice with its handle; makeRoom() passes over it while `protect` is set.
struct Engine::Slot {
    Handle handle;
    bool protect;
    Voice voice;
};

Engine::Engine(OutputFactory outputs) : outputs_(std::move(outputs)) {
    if (!outputs_) outputs_ = [] { return std::make_unique<SdlOutput>(); };
}

// The output's callback holds `this`, so the output must be closed before the members go.
Engine::~Engine() {
    deinit();
}

bool Engine::init(std::string& error) {
    if (isInitialized()) return true;
    auto output = outputs_();
    if (!output || !output->open(error)) {
        if (error.empty()) error = "no audio output";
        return false;
    }
    {
        // The lock is released before start(), since an output thread started there may call
        // mix(), which takes the same mutex.
        std::lock_guard lock(mutex_);
        sampleRate_ = output->sampleRate();
    }
    output->start([this](float* out, std::size_t frames) { mix(out, frames); });
    std::lock_guard lock(mutex_);
    // Stored last: until then play() returns 0, so no voice is made before the output has started.
    output_ = std::move(output);
    return true;
}

void Engine::deinit() {
    std::unique_ptr<Output> output;
    {
        std::lock_guard lock(mutex_);
        // With output_ taken away first, play() refuses new voices while the output closes.
        // lastHandle_ is not reset, so handles from before do not name voices of the next init()
        // straight away.
        output = std::move(output_);
    }
    if (output) output->close();  // outside the lock: the output thread may be waiting for it
    std::lock_guard lock(mutex_);
    slots_.clear();
    sampleRate_ = 0;
}

bool Engine::isInitialized() const {
    std::lock_guard lock(mutex_);
    return output_ != nullptr;
}

int Engine::sampleRate() const {
    std::lock_guard lock(mutex_);
    return sampleRate_;
}

void Engine::setMaxActiveVoiceCount(int count) {
    std::lock_guard lock(mutex_);
    maxVoices_ = std::clamp(count, 1, 255);
    // Stops when only protected voices remain, so the count may stay above the limit. With four
    // voices, three of them protected, a limit of 2 removes one and leaves three.
    while (static_cast<int>(slots_.size()) > maxVoices_ && makeRoom()) {
    }
}

int Engine::maxActiveVoiceCount() const {
    std::lock_guard lock(mutex_);
    return maxVoices_;
}

int Engine::activeVoiceCount() const {
    std::lock_guard lock(mutex_);
    // A voice that has ended is still counted until the next mix() removes it.
    return static_cast<int>(slots_.size());
}

std::vector<Handle> Engine::activeHandles() const {
    std::lock_guard lock(mutex_);
    std::vector<Handle> handles;
    for (const auto& slot : slots_) handles.push_back(slot->handle);
    return handles;
}

void Engine::setGlobalVolume(float volume) {
    std::lock_guard lock(mutex_);
    globalVolume_ = volume;
}

float Engine::globalVolume() const {
    std::lock_guard lock(mutex_);
    return globalVolume_;
}

// Drops the unprotected voice nearest the front, the oldest, and gives false if there is none. The
// caller must hold mutex_.
bool Engine::makeRoom() {
    const auto oldest =
        std::find_if(slots_.begin(), slots_.end(), [](const auto& slot) { return !slot->protect; });
    if (oldest == slots_.end()) return false;
    slots_.erase(oldest);
    return true;
}

Handle Engine::play(const std::shared_ptr<const Sound>& sound, float volume, float pan, bool looping) {
    if (!sound) return 0;
    // Opened before the lock is taken, so that mix() does not wait for it.
    auto reader = sound->open();
    if (!reader) return 0;
    std::lock_guard lock(mutex_);
    if (!output_) return 0;
    if (static_cast<int>(slots_.size()) >= maxVoices_ && !makeRoom()) return 0;
    // Zero means failure, so it is skipped when the counter wraps: after 4294967295 comes 1.
    if (++lastHandle_ == 0) ++lastHandle_;
    // New voices go to the back, which keeps the list in play order as makeRoom() requires.
    slots_.push_back(std::make_unique<Slot>(
        Slot{lastHandle_, false, Voice(std::move(reader), sampleRate_, volume, pan, looping)}));
    return lastHandle_;
}

// Call with mutex_ held, and use the result only while it stays held: mix() may destroy the slot
// afterwards.
Engine::Slot* Engine::find(Handle handle) {
    for (auto& slot : slots_)
        if (slot->handle == handle) return slot.get();
    return nullptr;
}

const Engine::Slot* Engine::find(Handle handle) const {
    for (const auto& slot : slots_)
        if (slot->handle == handle) return slot.get();
    return nullptr;
}

bool Engine::isValidVoiceHandle(Handle handle) const {
    std::lock_guard lock(mutex_);
    return handle != 0 && find(handle) != nullptr;
}

void Engine::stop(Handle handle) {
    std::lock_guard lock(mutex_);
    std::erase_if(slots_, [handle](const auto& slot) { return slot->handle == handle; });
}

void Engine::stopAll() {
    std::lock_guard lock(mutex_);
    slots_.clear();
}

void Engine::setProtectVoice(Handle handle, bool protect) {
    std::lock_guard lock(mutex_);
    if (auto* slot = find(handle)) slot->protect = protect;
}

bool Engine::isVoiceProtected(Handle handle) const {
    std::lock_guard lock(mutex_);
    const auto* slot = find(handle);
    return slot && slot->protect;
}

void Engine::setVolume(Handle handle, float volume) {
    std::lock_guard lock(mutex_);
    if (auto* slot = find(handle)) slot->voice.setVolume(volume);
}

std::optional<float> Engine::volume(Handle handle) const {
    std::lock_guard lock(mutex_);
    const auto* slot = find(handle);
    if (!slot) return std::nullopt;
    return slot->voice.volume();
}

void Engine::setPan(Handle handle, float pan) {
    std::lock_guard lock(mutex_);
    if (auto* slot = find(handle)) slot->voice.setPan(pan);
}

void Engine::setLooping(Handle handle, bool looping) {
    std::lock_guard lock(mutex_);
    if (auto* slot = find(handle)) slot->voice.setLooping(looping);
}

void Engine::fadeVolume(Handle handle, float target, double seconds) {
    std::lock_guard lock(mutex_);
    // The fade is counted in output frames: 0.5 s at 44100 Hz is 22050 frames. Negative times
    // count as 0.
    if (auto* slot = find(handle))
        slot->voice.fadeTo(target,
                           static_cast<std::int64_t>(std::llround(std::max(0.0, seconds) * sampleRate_)));
}

void Engine::mix(float* out, std::size_t frames) {
    // Cleared first, so the block is silence when no voice plays.
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(mutex_);
    // The test does the mixing itself: erase_if runs it once per slot, so each voice advances by
    // one block, and a slot is removed when mixInto gives false.
    std::erase_if(slots_, [&](const auto& slot) { return !slot->voice.mixInto(out, frames); });
    const float gain = globalVolume_;
    // The gain comes before the clamp, so turning the volume down can undo clipping: a sum of 1.6
    // leaves as 0.8 at gain 0.5, but as 1.0 at gain 1.
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * gain, -1.0f, 1.0f);
}

}  // namespace audio
