/*
 * Opens the default recording device as 16 kHz mono 16-bit audio and hands its buffers to the
 * caller's function. onAudio copies the buffer on SDL's thread and queues it to the thread of
 * context_, so onChunk_ needs no lock as long as start and cancel run on that thread. A non-zero
 * device_ marks a running capture.
 */
#include "services/voice/sdl_microphone_capture.h"

#include <SDL.h>

namespace voice {

SdlMicrophoneCapture::SdlMicrophoneCapture() { sdlReady_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }

SdlMicrophoneCapture::~SdlMicrophoneCapture() {
    cancel();
    if (sdlReady_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

QCoro::Task<bool> SdlMicrophoneCapture::hasPermission(bool) {
    co_return sdlReady_ && SDL_GetNumAudioDevices(1) > 0;
}

bool SdlMicrophoneCapture::start(std::function<void(QByteArray)> onChunk) {
    if (!sdlReady_ || device_ != 0) return device_ != 0;
    SDL_AudioSpec wanted{};
    wanted.freq = 16000;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = &SdlMicrophoneCapture::onAudio;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The final 0 allows no format changes, so SDL converts and chunks keep the wanted format on
    // any hardware.
    device_ = SDL_OpenAudioDevice(nullptr, 1, &wanted, &obtained, 0);
    if (device_ == 0) return false;
    onChunk_ = std::move(onChunk);
    // SDL opens devices paused, so onChunk_ is in place before the first callback.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlMicrophoneCapture::onAudio(void* self, std::uint8_t* stream, int length) {
    auto* capture = static_cast<SdlMicrophoneCapture*>(self);
    QByteArray chunk(reinterpret_cast<const char*>(stream), length);
    QMetaObject::invokeMethod(&capture->context_, [capture, chunk = std::move(chunk)] {
        if (capture->onChunk_) capture->onChunk_(chunk);
    }, Qt::QueuedConnection);
}

void SdlMicrophoneCapture::stop() { cancel(); }

void SdlMicrophoneCapture::cancel() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for the callback to return
    device_ = 0;
    onChunk_ = nullptr;
}

}  // namespace voice
