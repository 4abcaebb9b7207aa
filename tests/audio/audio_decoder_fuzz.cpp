// Feeds arbitrary bytes to the mp3/ogg decoders: whole decoding (within the usual bound and a small
// one), and streamed reading with a rewind.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bytes = std::make_shared<std::vector<unsigned char>>(data, data + size);
    std::string error;
    (void)audio::decodeAll(bytes, error);
    // A small bound on the decoded length, reached by most inputs that decode at all.
    (void)audio::decodeAll(bytes, error, size % 8192);
    if (auto decoder = audio::openDecoder(bytes, error)) {
        std::vector<float> frames(512 * 2);
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 64 && decoder->read(frames.data(), 512) == 512; ++i) {
            }
            if (!decoder->rewind()) break;
        }
    }
    return 0;
}
