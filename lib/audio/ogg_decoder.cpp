/*
 * Decodes Ogg Vorbis data held in memory by giving libvorbisfile callbacks that read, seek and
 * tell on a MemoryCursor. open() builds the decoder, lets the library parse the headers and stores
 * the rate and channel count. read() then pulls float planes from the library and interleaves them
 * for the caller, and rewind() seeks back to the first frame.
 */
#include "audio/ogg_decoder.h"

namespace audio {

namespace {

size_t oggRead(void* out, size_t size, size_t count, void* source) {
    // The result counts whole items, as fread() does, so a size of zero would divide by zero
    // below.
    if (size == 0) return 0;
    return static_cast<MemoryCursor*>(source)->read(out, size * count) / size;
}

int oggSeek(void* source, ogg_int64_t offset, int whence) {
    return static_cast<MemoryCursor*>(source)->seek(offset, whence) < 0 ? -1 : 0;
}

long oggTell(void* source) {
    return static_cast<long>(static_cast<MemoryCursor*>(source)->position);
}

// There is no close callback: the cursor is a member of the decoder and goes with it.
const ov_callbacks kCallbacks{oggRead, oggSeek, nullptr, oggTell};

}  // namespace

std::unique_ptr<Decoder> OggDecoder::open(Bytes bytes, std::string& error) {
    std::unique_ptr<OggDecoder> decoder(new OggDecoder(std::move(bytes)));
    // The library keeps the address of cursor_, so the decoder is already on the heap before this
    // call and must not move afterwards.
    const int code = ov_open_callbacks(&decoder->cursor_, &decoder->file_, nullptr, 0, kCallbacks);
    if (code != 0) {
        error = "ogg: not a readable Vorbis stream (" + std::to_string(code) + ")";
        return nullptr;
    }
    // Set only once the library has initialised file_, because the destructor calls ov_clear() on
    // the strength of it.
    decoder->opened_ = true;
    const vorbis_info* info = ov_info(&decoder->file_, -1);
    if (!info || info->rate <= 0 || info->channels < 1 || info->channels > 2) {
        error = "ogg: unsupported format";
        return nullptr;
    }
    decoder->rate_ = static_cast<int>(info->rate);
    decoder->channels_ = info->channels;
    return decoder;
}

OggDecoder::~OggDecoder() {
    if (opened_) ov_clear(&file_);
}

std::size_t OggDecoder::read(float* out, std::size_t frames) {
    std::size_t filled = 0;
    const auto channels = static_cast<std::size_t>(channels_);
    // One call yields at most what the current packet decodes to, often less than asked, so it is
    // repeated until `frames` are filled or the data ends.
    while (filled < frames) {
        float** planes = nullptr;
        int section = 0;
        const long got = ov_read_float(&file_, &planes, static_cast<int>(frames - filled), &section);
        if (got == OV_HOLE) continue;  // a gap in the data: the decoder resynchronises
        if (got <= 0) break;
        const vorbis_info* info = ov_info(&file_, section);
        // Chained streams may change their channel count between sections, while the output keeps
        // the count found at open(). A mono section in a stereo decoder has present = 1, so both
        // output channels take plane 0.
        const std::size_t present = info ? static_cast<std::size_t>(info->channels) : channels;
        for (long i = 0; i < got; ++i)
            for (std::size_t c = 0; c < channels; ++c)
                out[(filled + static_cast<std::size_t>(i)) * channels + c] = planes[c < present ? c : 0][i];
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

bool OggDecoder::rewind() {
    return ov_pcm_seek(&file_, 0) == 0;
}

}  // namespace audio
