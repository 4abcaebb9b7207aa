#pragma once

#include <string>

#include "audio/output.h"

namespace testing_support {

/// A sound device that cannot be opened: an engine on it starts without sound and gives no voice.
struct MissingAudioDevice final : audio::Output {
    bool open(std::string& error) override {
        error = "no audio device";
        return false;
    }
    int sampleRate() const override { return 0; }
    void start(audio::MixCallback) override {}
    void close() override {}
};

}  // namespace testing_support
