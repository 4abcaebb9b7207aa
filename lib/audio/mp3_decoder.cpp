/*
 * Decodes MP3 bytes held in memory through libmpg123, which reads and seeks them by way of
 * callbacks on a MemoryCursor. open() sets up the handle, limits the output to float and fixes
 * rate and channel count from the start of the stream. After that read() and rewind() work on the
 * same handle, which the destructor frees.
 */
#include "audio/mp3_decoder.h"

#include <mpg123.h>

#include <mutex>

namespace audio {

namespace {

mpg123_ssize_t readCallback(void* handle, void* out, size_t count) {
    return static_cast<mpg123_ssize_t>(static_cast<MemoryCursor*>(handle)->read(out, count));
}

// The cursor's -1 for a target outside the data passes through, which libmpg123 takes as a failed
// seek.
off_t seekCallback(void* handle, off_t offset, int whence) {
    return static_cast<off_t>(static_cast<MemoryCursor*>(handle)->seek(offset, whence));
}

void initLibraryOnce() {
    static std::once_flag once;
    // Decoders may be opened from several threads; call_once runs the library setup a single time
    // and makes the others wait for it.
    std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

std::unique_ptr<Decoder> Mp3Decoder::open(Bytes bytes, std::string& error) {
    initLibraryOnce();
    // Owned from the start, so each early return below frees the handle through the destructor.
    // make_unique cannot be used because the constructor is private.
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(std::move(bytes)));
    int code = MPG123_OK;
    decoder->handle_ = mpg123_new(nullptr, &code);
    mpg123_handle* mh = decoder->handle_;
    if (!mh) {
        error = std::string("mp3: ") + mpg123_plain_strerror(code);
        return nullptr;
    }
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // The accepted formats are cleared and set before opening: float only, mono or stereo, with
    // rate 0 standing for any rate. The library keeps the address of cursor_, which stays put
    // because the decoder lives on the heap. No cleanup callback is given, as the decoder owns the
    // cursor.
    if (mpg123_replace_reader_handle(mh, readCallback, seekCallback, nullptr) != MPG123_OK ||
        mpg123_format_none(mh) != MPG123_OK ||
        mpg123_format2(mh, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK ||
        mpg123_open_handle(mh, &decoder->cursor_) != MPG123_OK) {
        error = std::string("mp3: ") + mpg123_strerror(mh);
        return nullptr;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Finding the format makes the library parse up to the first MP3 frame, so data without one
    // fails here.
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK) {
        error = std::string("mp3: ") + mpg123_strerror(mh);
        return nullptr;
    }
    if (rate <= 0 || channels < 1 || channels > 2 || encoding != MPG123_ENC_FLOAT_32) {
        error = "mp3: unsupported format";
        return nullptr;
    }
    // The format is fixed from here on: a later stream change keeps these values.
    mpg123_format_none(mh);
    mpg123_format(mh, rate, channels, MPG123_ENC_FLOAT_32);
    decoder->rate_ = static_cast<int>(rate);
    decoder->channels_ = channels;
    return decoder;
}

Mp3Decoder::~Mp3Decoder() {
    if (!handle_) return;
    // Runs before cursor_ is destroyed, so the library does not outlive the data it reads from.
    mpg123_close(handle_);
    mpg123_delete(handle_);
}

std::size_t Mp3Decoder::read(float* out, std::size_t frames) {
    const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(channels_);
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    std::size_t filled = 0;
    const std::size_t wanted = frames * frameBytes;
    while (filled < wanted) {
        size_t done = 0;
        const int code = mpg123_read(handle_, bytes + filled, wanted - filled, &done);
        // Counted before the code is checked, since the last bytes can arrive together with the
        // end-of-data code.
        filled += done;
        // A format notice is not an error and may come with no bytes, so it must be handled before
        // the `done == 0` test, which would end the read early.
        if (code == MPG123_NEW_FORMAT) continue;
        if (code != MPG123_OK || done == 0) break;
    }
    // The library counts bytes, the caller frames: a stereo frame is 2 * 4 = 8 bytes, so 32768
    // bytes are 4096 frames.
    return filled / frameBytes;
}

bool Mp3Decoder::rewind() {
    // mpg123_seek gives the new position, 0 here, or a negative error code.
    return mpg123_seek(handle_, 0, SEEK_SET) >= 0;
}

}  // namespace audio
