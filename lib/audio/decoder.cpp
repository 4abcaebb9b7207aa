#include "audio/decoder.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "audio/mp3_decoder.h"
#include "audio/ogg_decoder.h"

namespace audio {

namespace {

bool isOgg(const std::vector<unsigned char>& bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

}  // namespace

std::unique_ptr<Decoder> openDecoder(Bytes bytes, std::string& error) {
    if (!bytes || bytes->empty()) {
        error = "empty data";
        return nullptr;
    }
    if (isOgg(*bytes)) return OggDecoder::open(std::move(bytes), error);
    return Mp3Decoder::open(std::move(bytes), error);
}

std::optional<Pcm> decodeAll(Bytes bytes, std::string& error) {
    auto decoder = openDecoder(std::move(bytes), error);
    if (!decoder) return std::nullopt;
    Pcm pcm;
    pcm.sampleRate = decoder->sampleRate();
    pcm.channels = decoder->channels();
    constexpr std::size_t kChunkFrames = 4096;
    const auto channels = static_cast<std::size_t>(pcm.channels);
    std::size_t used = 0;
    for (;;) {
        pcm.samples.resize(used + kChunkFrames * channels);
        const std::size_t got = decoder->read(pcm.samples.data() + used, kChunkFrames);
        used += got * channels;
        if (got < kChunkFrames) break;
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
    auto bytes = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(file),
                                                              std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return Bytes(std::move(bytes));
}

}  // namespace audio
