#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

#include "services/voice/microphone_capture.h"

namespace voice {

/// The microphone through SDL2 audio capture. SDL delivers on its audio thread; chunks are queued to
/// the thread that started the capture. A desktop has no permission prompt: permission means that a
/// capture device exists. Echo cancellation and noise suppression are left to the platform's device.
class SdlMicrophoneCapture final : public MicrophoneCapture {
public:
    SdlMicrophoneCapture();
    ~SdlMicrophoneCapture() override;

    QCoro::Task<bool> hasPermission(bool request) override;
    bool start(std::function<void(QByteArray)> onChunk) override;
    void stop() override;
    void cancel() override;

private:
    static void onAudio(void* self, std::uint8_t* stream, int length);

    std::uint32_t device_ = 0;
    bool sdlReady_ = false;
    QObject context_;
    std::function<void(QByteArray)> onChunk_;
};

}  // namespace voice
