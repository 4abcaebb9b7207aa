#pragma once

#include <memory>
#include <optional>
#include <string>

#include "audio/pcm.h"

namespace audio {

/// Decodes one encoded file frame by frame, to 32-bit float samples.
class Decoder {
public:
    virtual ~Decoder() = default;
    virtual int sampleRate() const = 0;
    /// 1 or 2.
    virtual int channels() const = 0;
    /// Reads up to `frames` interleaved frames; fewer only at the end of the data (or on a decoding error).
    virtual std::size_t read(float* out, std::size_t frames) = 0;
    /// Goes back to the first frame.
    virtual bool rewind() = 0;
};

/// Opens a decoder over `bytes`: Ogg Vorbis when they start with the Ogg signature, MP3 otherwise.
/// Gives nullptr and fills `error` when the data cannot be decoded.
std::unique_ptr<Decoder> openDecoder(Bytes bytes, std::string& error);

/// Decodes the whole of `bytes`.
std::optional<Pcm> decodeAll(Bytes bytes, std::string& error);

/// The contents of a file.
std::optional<Bytes> readFileBytes(const std::string& path, std::string& error);

}  // namespace audio
