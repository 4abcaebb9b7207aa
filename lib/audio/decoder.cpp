/*
 * Picks a decoder for encoded sound bytes, decodes a whole sound into memory and loads sound
 * files. Bytes go from readFileBytes to openDecoder or decodeAll, and each step reports failure
 * through its `error` argument. Both the file size and the decoded length are bounded while
 * reading, so oversized input is given up early.
 */
#include "audio/decoder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "audio/mp3_decoder.h"
#include "audio/ogg_decoder.h"

namespace audio {

namespace {

bool isOgg(const std::vector<unsigned char>& bytes) {
    // The size is tested first because memcmp would read past the end of shorter data.
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

}  // namespace

std::unique_ptr<Decoder> openDecoder(Bytes bytes, std::string& error) {
    if (!bytes || bytes->empty()) {
        error = "empty data";
        return nullptr;
    }
    if (isOgg(*bytes)) return OggDecoder::open(std::move(bytes), error);
    // There is no signature test for MP3: whatever is not Ogg goes here, and Mp3Decoder::open
    // refuses what it cannot decode.
    return Mp3Decoder::open(std::move(bytes), error);
}

std::optional<Pcm> decodeAll(Bytes bytes, std::string& error, std::size_t maxSamples) {
    auto decoder = openDecoder(std::move(bytes), error);
    if (!decoder) return std::nullopt;
    Pcm pcm;
    pcm.sampleRate = decoder->sampleRate();
    pcm.channels = decoder->channels();
    constexpr std::size_t kChunkFrames = 4096;
    const auto channels = static_cast<std::size_t>(pcm.channels);
    std::size_t used = 0;
    // `used` is at most maxSamples at the top of each round, so the subtraction cannot wrap. With
    // a bound of 10 stereo samples, the first round asks for 10 / 2 + 1 = 6 frames: a sound of 5
    // frames ends short and is kept, a longer one fills 12 samples and is refused.
    for (;;) {
        // One frame more than the bound leaves room for tells a longer sound without decoding it.
        const std::size_t want = std::min(kChunkFrames, (maxSamples - used) / channels + 1);
        pcm.samples.resize(used + want * channels);
        const std::size_t got = decoder->read(pcm.samples.data() + used, want);
        used += got * channels;
        if (used > maxSamples) {
            error = "longer than " + std::to_string(maxSamples) + " samples";
            return std::nullopt;
        }
        // A short read also follows a decoding error, so a sound damaged midway keeps the part
        // before the damage.
        if (got < want) break;
    }
    pcm.samples.resize(used);
    if (pcm.samples.empty()) {
        error = "no audio frames";
        return std::nullopt;
    }
    return pcm;
}

std::optional<Bytes> readFileBytes(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    auto bytes = std::make_shared<std::vector<unsigned char>>();
    constexpr std::size_t kBlock = 64 * 1024;
    while (file && bytes->size() <= kMaxSoundFileBytes) {
        const std::size_t at = bytes->size();
        // `at` is at most the limit here, so at least one byte is requested. A file of exactly the
        // limit gets a final one-byte request that finds its end; a larger one fills that byte and
        // is refused below.
        const std::size_t want = std::min(kBlock, kMaxSoundFileBytes + 1 - at);
        bytes->resize(at + want);
        file.read(reinterpret_cast<char*>(bytes->data() + at), static_cast<std::streamsize>(want));
        bytes->resize(at + static_cast<std::size_t>(file.gcount()));
    }
    // Reaching the end also sets the stream's fail bit, so only bad() tells a real read error from
    // a normal end.
    if (file.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    if (bytes->size() > kMaxSoundFileBytes) {
        error = path + " is larger than " + std::to_string(kMaxSoundFileBytes) + " bytes";
        return std::nullopt;
    }
    return Bytes(std::move(bytes));
}

}  // namespace audio
