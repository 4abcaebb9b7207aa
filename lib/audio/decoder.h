#pragma once

#include <cstddef>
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

/// The most samples a sound decoded whole may hold: ten minutes of 48 kHz stereo. A few kilobytes of
/// encoded silence can decode to hours, so the decoded length is bounded, not only the file's size.
inline constexpr std::size_t kMaxDecodedSamples = std::size_t{10} * 60 * 48000 * 2;
/// The largest sound file read.
inline constexpr std::size_t kMaxSoundFileBytes = std::size_t{32} * 1024 * 1024;

/// Decodes the whole of `bytes`; refused with a reason when it holds more than `maxSamples` samples
/// (all channels counted), which are never decoded.
std::optional<Pcm> decodeAll(Bytes bytes, std::string& error, std::size_t maxSamples = kMaxDecodedSamples);

/// The contents of a file; refused with a reason when it is larger than kMaxSoundFileBytes, of which
/// at most one byte more is read.
std::optional<Bytes> readFileBytes(const std::string& path, std::string& error);

}  // namespace audio
