/*
 * Declares a Decoder that owns both the encoded data and the library's state for it; the private
 * constructor makes open() the way to obtain one.
 */
#pragma once

#include <vorbis/vorbisfile.h>

#include <memory>
#include <string>

#include "audio/decoder.h"
#include "audio/memory_cursor.h"

namespace audio {

/// Ogg Vorbis through libvorbisfile, from memory.
class OggDecoder final : public Decoder {
public:
    static std::unique_ptr<Decoder> open(Bytes bytes, std::string& error);
    ~OggDecoder() override;

    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    std::size_t read(float* out, std::size_t frames) override;
    bool rewind() override;

private:
    explicit OggDecoder(Bytes bytes) : cursor_{std::move(bytes)} {}

    MemoryCursor cursor_;
    // Refers to cursor_ once opened, so it is cleared in the destructor body, before the members
    // go.
    OggVorbis_File file_{};
    bool opened_ = false;
    int rate_ = 0;
    int channels_ = 0;
};

}  // namespace audio
