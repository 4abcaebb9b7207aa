#pragma once

#include <cstdint>

#include "audio/output.h"

namespace audio {

/// The sound device through SDL2 audio: 44.1 kHz stereo float by default, or what the device offers.
class SdlOutput final : public Output {
public:
    ~SdlOutput() override;
    bool open(std::string& error) override;
    int sampleRate() const override { return sampleRate_; }
    void start(MixCallback mix) override;
    void close() override;

private:
    static void callback(void* self, std::uint8_t* stream, int length);

    std::uint32_t device_ = 0;
    int sampleRate_ = 0;
    bool subsystemUp_ = false;
    MixCallback mix_;
};

}  // namespace audio
