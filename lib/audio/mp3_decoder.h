#pragma once

#include <memory>
#include <string>

#include "audio/decoder.h"
#include "audio/memory_cursor.h"

struct mpg123_handle_struct;

namespace audio {

/// MP3 through libmpg123, decoding to float from memory (gapless where the file says so).
class Mp3Decoder final : public Decoder {
public:
    static std::unique_ptr<Decoder> open(Bytes bytes, std::string& error);
    ~Mp3Decoder() override;

    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    std::size_t read(float* out, std::size_t frames) override;
    bool rewind() override;

private:
    explicit Mp3Decoder(Bytes bytes) : cursor_{std::move(bytes)} {}

    MemoryCursor cursor_;
    mpg123_handle_struct* handle_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
};

}  // namespace audio
