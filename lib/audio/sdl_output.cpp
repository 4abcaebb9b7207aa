/*
 * Plays the mix on the default sound device through SDL. open() brings up the audio subsystem and
 * opens a device, which SDL leaves paused. start() installs the mix function and unpauses, after
 * which SDL calls callback() from its own thread for each buffer. close() undoes this in reverse
 * order.
 */
#include "audio/sdl_output.h"

#include <SDL.h>

namespace audio {

namespace {
constexpr int kPreferredRate = 44100;
constexpr Uint16 kBufferFrames = 1024;
}  // namespace

SdlOutput::~SdlOutput() {
    close();
}

bool SdlOutput::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return false;
    }
    subsystemUp_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = kPreferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = &SdlOutput::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // Only the frequency may differ from what was asked; SDL converts the rest, so callback() can
    // count on stereo floats. The rate obtained is what sampleRate() reports.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        close();
        return false;
    }
    sampleRate_ = obtained.freq;
    return true;
}

void SdlOutput::start(MixCallback mix) {
    if (device_ == 0) return;
    // The lock keeps callback() from running while mix_ is being replaced.
    SDL_LockAudioDevice(device_);
    mix_ = std::move(mix);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

// May run repeatedly, as after a failed open() and again in the destructor: each step checks or
// resets its own state. mix_ is dropped last, when no callback can be using it.
void SdlOutput::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
    }
    if (subsystemUp_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemUp_ = false;
    }
    mix_ = nullptr;
}

void SdlOutput::callback(void* self, std::uint8_t* stream, int length) {
    auto* output = static_cast<SdlOutput*>(self);
    auto* samples = reinterpret_cast<float*>(stream);
    // A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
    const auto frames = static_cast<std::size_t>(length) / (2 * sizeof(float));
    if (output->mix_) {
        output->mix_(samples, frames);
    } else {
        SDL_memset(stream, 0, static_cast<std::size_t>(length));
    }
}

}  // namespace audio
